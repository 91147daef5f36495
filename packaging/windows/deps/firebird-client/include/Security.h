// MinGW's headers are named in lower case.
#include <security.h>
