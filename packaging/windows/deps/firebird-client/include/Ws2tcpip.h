// MinGW's headers are named in lower case.
#include <ws2tcpip.h>
