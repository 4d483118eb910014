#include "open_connections.h"

#include <sys/socket.h>

namespace fakepbx {

namespace {

struct Entry {
    OpenConnections* owner;
    int socket;
};

int contextIndex() {
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

}  // namespace

// The entry leaves the set while OpenSSL frees the connection, which the
// HTTP library does before it closes the socket: a socket in the set is
// still open, never a number reused since.
int OpenConnections::connectionIndex() {
    static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, &OpenConnections::onConnectionFreed);
    return index;
}

void OpenConnections::watch(SSL_CTX* context) {
    SSL_CTX_set_ex_data(context, contextIndex(), this);
    SSL_CTX_set_info_callback(context, &OpenConnections::onTlsState);
}

void OpenConnections::closeAll() {
    const std::lock_guard lock(mutex_);
    for (const int socket : sockets_) shutdown(socket, SHUT_RD);
}

void OpenConnections::onTlsState(const SSL* constSsl, int where, int) {
    if ((where & SSL_CB_HANDSHAKE_START) == 0) return;
    // OpenSSL hands its callbacks a const connection; attaching data needs the mutable one.
    SSL* ssl = const_cast<SSL*>(constSsl);
    const int index = connectionIndex();
    if (SSL_get_ex_data(ssl, index) != nullptr) return;  // a renegotiation of a tracked connection
    auto* owner = static_cast<OpenConnections*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), contextIndex()));
    const int socket = SSL_get_fd(ssl);
    if (owner == nullptr || socket < 0) return;
    owner->add(socket);
    SSL_set_ex_data(ssl, index, new Entry{owner, socket});
}

void OpenConnections::onConnectionFreed(void*, void* data, CRYPTO_EX_DATA*, int, long, void*) {
    auto* entry = static_cast<Entry*>(data);
    if (entry == nullptr) return;
    entry->owner->remove(entry->socket);
    delete entry;
}

void OpenConnections::add(int socket) {
    const std::lock_guard lock(mutex_);
    sockets_.insert(socket);
}

void OpenConnections::remove(int socket) {
    const std::lock_guard lock(mutex_);
    sockets_.erase(socket);
}

}  // namespace fakepbx
