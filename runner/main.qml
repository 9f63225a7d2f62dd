import OrvaneApp; Main {}
