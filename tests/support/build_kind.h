#pragma once
// Whether the tests run in the AddressSanitizer build, whose own checks need
// resources (descriptors, a thread at exit) that some tests take away.

#ifdef __SANITIZE_ADDRESS__
inline constexpr bool sanitizedBuild = true;
#else
inline constexpr bool sanitizedBuild = false;
#endif
