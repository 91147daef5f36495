// MinGW's headers are named in lower case.
#include <winsock2.h>
