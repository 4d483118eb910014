#!/bin/sh
# Starts or stops the test run's own AMQP broker, on loopback only.
#   broker.sh start <dir>   boots it, declares the PBX's two exchanges and
#                           writes the port it listens on to <dir>/port
#   broker.sh stop <dir>    stops it
#   broker.sh resume <dir>  boots it again on the same ports, with what it
#                           kept (durable exchanges)
# Everything the broker keeps lives under <dir>; its node name carries the
# port, so brokers of parallel runs do not meet. The tools are called
# directly: Debian's wrappers switch to the rabbitmq user, who cannot write
# <dir>.
set -eu
bin=/usr/lib/rabbitmq/bin
action=$1
dir=$(realpath -m "$2")
mkdir -p "$dir"

free_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

if [ "$action" = start ]; then
    port=$(free_port)
    dist_port=$(free_port)
    echo "$port" >"$dir/port"
    echo "$dist_port" >"$dir/dist_port"
else
    port=$(cat "$dir/port")
    dist_port=$(cat "$dir/dist_port")
fi

export RABBITMQ_NODENAME="corvala-test-$port@localhost"
export RABBITMQ_MNESIA_BASE="$dir/mnesia"
export RABBITMQ_LOG_BASE="$dir/log"
export RABBITMQ_PID_FILE="$dir/broker.pid"
export RABBITMQ_NODE_IP_ADDRESS=127.0.0.1
export RABBITMQ_NODE_PORT="$port"
export RABBITMQ_DIST_PORT="$dist_port"
export RABBITMQ_ENABLED_PLUGINS_FILE="$dir/enabled_plugins"
export RABBITMQ_CONFIG_FILE="$dir/rabbitmq"
export RABBITMQ_SERVER_ADDITIONAL_ERL_ARGS="-kernel inet_dist_use_interface {127,0,0,1}"
export ERL_EPMD_ADDRESS=127.0.0.1

boot() {
    "$bin/rabbitmq-server" -detached
    "$bin/rabbitmqctl" --timeout 60 wait "$RABBITMQ_PID_FILE" >/dev/null
}

case "$action" in
start)
    echo "[]." >"$RABBITMQ_ENABLED_PLUGINS_FILE"
    : >"$RABBITMQ_CONFIG_FILE.conf"
    boot
    ;;
resume)
    boot
    ;;
stop)
    # Given the pid file, rabbitmqctl returns once the process has ended.
    "$bin/rabbitmqctl" stop "$RABBITMQ_PID_FILE" >/dev/null 2>&1 || true
    ;;
*)
    echo "usage: $0 start|stop|resume <dir>" >&2
    exit 2
    ;;
esac
