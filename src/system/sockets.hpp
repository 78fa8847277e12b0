#pragma once

// This system's socket declarations (sockaddr_in, htons, INADDR_LOOPBACK, setsockopt) for code that
// binds with them: the one place that tells the systems' headers apart.
#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif
