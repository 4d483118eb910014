// A file relay for tests, on loopback only. Each connection first sends a
// 32-byte token; two connections with the same token are paired: both get
// "read", each one's bytes go to the other (the side that writes is the
// sender, whichever came first), and the side left alone gets "dscn".
// Prints "listening ADDR:PORT" and then "ready".
//
// Options:
//   --glue-read       send "read" to the second comer in one write with the first data it gets
//   --split           forward in writes of 1, 3 and 4097 bytes, in turn
//   --glue-dscn       hold the data until the sender leaves, then write it and "dscn" at once
//   --drop-after N    close the sender after forwarding N bytes
//   --never-pair      take tokens but never pair

#include <QCoreApplication>
#include <QHostAddress>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdio>

namespace {

constexpr qsizetype tokenBytes = 32;

struct Options {
    bool glueRead = false;
    bool split = false;
    bool glueDscn = false;
    qint64 dropAfter = -1;
    bool neverPair = false;
};

class Relay : public QObject {
public:
    explicit Relay(Options options) : options_(options) {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (auto* socket = server_.nextPendingConnection()) greet(socket);
        });
    }

    bool listen() { return server_.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return server_.serverPort(); }

private:
    // `sender` is the first comer, `receiver` the second; bytes go both ways.
    struct Pair {
        QPointer<QTcpSocket> sender;
        QPointer<QTcpSocket> receiver;
        qint64 forwarded = 0;
        bool readSent = false;
        int splitTurn = 0;
        QByteArray held;  // --glue-dscn: everything until the sender leaves
    };

    void greet(QTcpSocket* socket) {
        auto* token = new QByteArray;
        connect(socket, &QObject::destroyed, [token] { delete token; });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, token] {
            if (token->size() < tokenBytes) {
                *token += socket->read(tokenBytes - token->size());
                if (token->size() < tokenBytes) return;
                join(*token, socket);
            }
            forwardFrom(socket, *token);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket, token] { left(socket, *token); });
    }

    void join(const QByteArray& token, QTcpSocket* socket) {
        Pair& pair = pairs_[token];
        if (!pair.sender) {
            pair.sender = socket;
            return;
        }
        pair.receiver = socket;
        if (options_.neverPair) return;
        pair.sender->write("read");
        if (!options_.glueRead) {
            pair.receiver->write("read");
            pair.readSent = true;
        }
    }

    void forwardFrom(QTcpSocket* socket, const QByteArray& token) {
        Pair& pair = pairs_[token];
        if (!pair.receiver || options_.neverPair) return;
        QByteArray data = socket->readAll();
        if (data.isEmpty()) return;
        QTcpSocket* to = socket == pair.sender ? pair.receiver : pair.sender;
        if (options_.dropAfter >= 0 && pair.forwarded + data.size() > options_.dropAfter) {
            data.truncate(options_.dropAfter - pair.forwarded);
            send(pair, to, data);
            socket->abort();
            return;
        }
        send(pair, to, data);
    }

    void send(Pair& pair, QTcpSocket* to, QByteArray data) {
        pair.forwarded += data.size();
        if (to == pair.receiver && !pair.readSent) {
            data.prepend("read");
            pair.readSent = true;
        }
        if (options_.glueDscn) {
            pair.held += data;
            return;
        }
        if (!options_.split) {
            to->write(data);
            return;
        }
        static constexpr qsizetype sizes[] = {1, 3, 4097};
        while (!data.isEmpty()) {
            const qsizetype n = std::min(sizes[pair.splitTurn++ % 3], data.size());
            to->write(data.left(n));
            to->flush();
            data.remove(0, n);
        }
    }

    void left(QTcpSocket* socket, const QByteArray& token) {
        socket->deleteLater();
        if (!pairs_.contains(token)) return;
        Pair& pair = pairs_[token];
        QTcpSocket* other = socket == pair.sender ? pair.receiver : pair.sender;
        if (other && other->state() == QAbstractSocket::ConnectedState) {
            other->write(pair.held + "dscn");
            other->disconnectFromHost();
        }
        pairs_.remove(token);
    }

    Options options_;
    QTcpServer server_;
    QMap<QByteArray, Pair> pairs_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Options options;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == "--glue-read") options.glueRead = true;
        else if (args[i] == "--split") options.split = true;
        else if (args[i] == "--glue-dscn") options.glueDscn = true;
        else if (args[i] == "--never-pair") options.neverPair = true;
        else if (args[i] == "--drop-after" && i + 1 < args.size()) options.dropAfter = args[++i].toLongLong();
    }
    Relay relay(options);
    if (!relay.listen()) return 1;
    std::printf("listening 127.0.0.1:%u\nready\n", relay.port());
    std::fflush(stdout);
    return app.exec();
}
