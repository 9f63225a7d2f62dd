# What one build of the engine makes of a stored document, for comparing
# the saves and changes of two builds byte for byte.
tavrel_add_benchmark(crdt_resave SOURCES ${CMAKE_CURRENT_LIST_DIR}/crdt_resave.cpp
                     LIBS tavrel::crdt)
