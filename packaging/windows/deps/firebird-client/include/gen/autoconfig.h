// MinGW takes upstream's Windows configuration, written for the other
// compiler: it tells the 64-bit target by that compiler's macro, which is
// left undefined again so that no code takes MinGW for it.
#if defined(__x86_64__) && !defined(_M_AMD64)
#define _M_AMD64 100
#include "autoconfig_msvc.h"
#undef _M_AMD64
#else
#include "autoconfig_msvc.h"
#endif
