// Clang thread-safety annotations (checked with -Wthread-safety); empty
// under other compilers.
#pragma once

#if defined(__clang__)
#define TAVREL_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define TAVREL_THREAD_ANNOTATION(x)
#endif

#ifndef TAVREL_CAPABILITY
#define TAVREL_CAPABILITY(x) TAVREL_THREAD_ANNOTATION(capability(x))
#define TAVREL_SCOPED_CAPABILITY TAVREL_THREAD_ANNOTATION(scoped_lockable)
#define TAVREL_GUARDED_BY(x) TAVREL_THREAD_ANNOTATION(guarded_by(x))
#define TAVREL_ACQUIRE(...) TAVREL_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define TAVREL_RELEASE(...) TAVREL_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#endif
