#pragma once

#include <openssl/ssl.h>

#include <mutex>
#include <set>

namespace fakepbx {

// The sockets of the TLS connections that the watched server contexts have
// accepted and not yet closed. The HTTP library's stop closes only the
// listener and then waits for every connection's worker, and a worker whose
// client keeps the connection open waits for a next request until the
// keep-alive time runs out; closeAll() ends those waits at once.
class OpenConnections {
public:
    OpenConnections() = default;
    OpenConnections(const OpenConnections&) = delete;
    OpenConnections& operator=(const OpenConnections&) = delete;

    // Tracks the connections of `context` from their handshake on. This
    // object must outlive them.
    void watch(SSL_CTX* context);

    // Ends the reading side of every open connection: a worker waiting for a
    // next request reads the end and closes the connection, while a reply
    // being written still goes out whole (the stop that a control request
    // asked for answers it).
    void closeAll();

private:
    static int connectionIndex();
    static void onTlsState(const SSL* ssl, int where, int ret);
    static void onConnectionFreed(void* ssl, void* entry, CRYPTO_EX_DATA* data, int index, long argl, void* argp);
    void add(int socket);
    void remove(int socket);

    std::mutex mutex_;
    std::set<int> sockets_;
};

}  // namespace fakepbx
