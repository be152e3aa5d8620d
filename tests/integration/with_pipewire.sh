#!/usr/bin/env bash
# Runs a command against a private PipeWire with pipewire-pulse and WirePlumber, as Debian's
# desktops run them, but with nothing of a real session: its own runtime, state and config
# folders, no sound card monitors, no D-Bus. The graph runs at PipeWire's default 48 kHz, so a
# stream of 44.1 kHz is resampled and mixed in float. Two null sinks, made by PipeWire itself so
# that they outlive a restart of pipewire-pulse: "sonavel_null" (44100 Hz, s16le, stereo; the
# default output) and "sonavel_float" (the same in float32le). The private HOME's .asoundrc is
# test_asoundrc, as with with_pulse.sh. The daemons are started here and stopped by their pids
# when the command ends, however it ends.
#
# Exported for the tests: SONAVEL_PULSE_PID (pipewire-pulse, for a test that ends the server as
# a crash would), SONAVEL_WIREPLUMBER_PID, SONAVEL_PULSE_CONTROL (a command that stops
# pipewire-pulse, "stop", and starts it again, "start") and SONAVEL_SOUND_SERVER=pipewire.
# SONAVEL_PIPEWIRE_MIN_QUANTUM sets the graph's smallest period (frames at 48 kHz; 1024 unless
# given, as in a virtual machine; 32 as on a desktop with real-time scheduling).
set -euo pipefail

dir=$(mktemp -d "${TMPDIR:-/tmp}/sonavel-pipewire.XXXXXX")
mkdir -p "$dir/pipewire" "$dir/wireplumber/main.lua.d" "$dir/state" "$dir/config" "$dir/pulse"
export XDG_RUNTIME_DIR="$dir" PIPEWIRE_RUNTIME_DIR="$dir" PULSE_RUNTIME_PATH="$dir/pulse" HOME="$dir"
export XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state" WIREPLUMBER_CONFIG_DIR="$dir/wireplumber"
export PULSE_SERVER="unix:$dir/pulse/native" PULSE_COOKIE="$dir/cookie"
# Never the desktop's session bus: an address where nothing listens, so no daemon asks it.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/no-bus"
export SONAVEL_TEST_SINK=sonavel_null SONAVEL_TEST_FLOAT_SINK=sonavel_float SONAVEL_SOUND_SERVER=pipewire

cp "$(dirname "$0")/test_asoundrc" "$dir/.asoundrc"

null_sink() {  # name, description, format
  cat <<EOF
    { factory = adapter
      args = {
        factory.name     = support.null-audio-sink
        node.name        = $1
        node.description = $2
        media.class      = Audio/Sink
        audio.format     = $3
        audio.rate       = 44100
        audio.position   = [ FL FR ]
        monitor.channel-volumes = true
        object.linger    = true
      }
    }
EOF
}

cat >"$dir/pipewire/pipewire.conf" <<EOF
context.properties = {
    core.daemon = true
    core.name   = pipewire-0
    link.max-buffers = 16
    # What the distribution's configuration sets in a virtual machine (a test machine mostly is
    # one): without real-time scheduling a smaller quantum breaks up under load.
    default.clock.min-quantum = ${SONAVEL_PIPEWIRE_MIN_QUANTUM:-1024}
}
context.spa-libs = {
    audio.convert.* = audioconvert/libspa-audioconvert
    support.*       = support/libspa-support
}
context.modules = [
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-spa-node-factory }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-access }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-link-factory }
    { name = libpipewire-module-session-manager }
]
context.objects = [
    { factory = spa-node-factory
      args = {
        factory.name    = support.node.driver
        node.name       = Dummy-Driver
        node.group      = pipewire.dummy
        priority.driver = 20000
      }
    }
$(null_sink sonavel_null Sonavel-Testausgang S16LE)
$(null_sink sonavel_float Sonavel-Float-Testausgang F32LE)
]
EOF

cat >"$dir/pipewire/pipewire-pulse.conf" <<'EOF'
context.spa-libs = {
    audio.convert.* = audioconvert/libspa-audioconvert
    support.*       = support/libspa-support
}
context.modules = [
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-protocol-pulse args = { } }
]
pulse.properties = {
    server.address = [ "unix:native" ]
    # As the distribution's configuration sets it in a virtual machine (see pipewire.conf).
    pulse.min.quantum = ${SONAVEL_PIPEWIRE_MIN_QUANTUM:-1024}/48000
}
EOF

# WirePlumber as a desktop runs it (default nodes, the restore of stream volumes and targets,
# the linking policy, suspending idle outputs) without the monitors of sound cards, cameras and
# Bluetooth and without the portal. Its fragments are looked up in the first folder only, so the
# distribution's own are copied beside the one that switches the pieces on.
cat >"$dir/wireplumber/wireplumber.conf" <<'EOF'
context.properties = {
  log.level = 2
  wireplumber.script-engine = lua-scripting
}
context.spa-libs = {
  audio.convert.* = audioconvert/libspa-audioconvert
  support.*       = support/libspa-support
}
context.modules = [
  { name = libpipewire-module-protocol-native }
  { name = libpipewire-module-client-node }
  { name = libpipewire-module-client-device }
  { name = libpipewire-module-adapter }
  { name = libpipewire-module-metadata }
  { name = libpipewire-module-session-manager }
]
wireplumber.components = [
  { name = libwireplumber-module-lua-scripting, type = module }
  { name = main.lua, type = config/lua }
  { name = policy.lua, type = config/lua }
]
EOF
share=/usr/share/wireplumber
cp "$share"/main.lua.d/{00-functions,40-device-defaults,40-stream-defaults}.lua "$dir/wireplumber/main.lua.d/"
cp -r "$share/policy.lua.d" "$dir/wireplumber/"
cat >"$dir/wireplumber/main.lua.d/90-enable-all.lua" <<'EOF'
load_module("metadata")
load_access("default", { rules = {} })
device_defaults.enable()
stream_defaults.enable()
load_script("intended-roles.lua")
load_script("suspend-node.lua")
EOF

start() {  # name, command...: started in the background, its pid kept in $dir/$name.pid
  local name=$1
  shift
  "$@" >>"$dir/$name.log" 2>&1 &
  echo $! >"$dir/$name.pid"
}

stop_pid() {
  local pid=$1
  if kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
}

stop_daemons() {
  # The latest pid of each: a restart writes its daemon's new one.
  for file in "$dir/pipewire-pulse.pid" "$dir/wireplumber.pid" "$dir/pipewire.pid"; do
    [[ -f "$file" ]] && stop_pid "$(cat "$file")"
  done
  rm -rf "$dir"
}
trap stop_daemons EXIT

server_answers() { pactl info >/dev/null 2>&1; }

wait_for_server() {
  for _ in $(seq 100); do
    server_answers && return 0
    sleep 0.1
  done
  return 1
}

start pipewire pipewire -c "$dir/pipewire/pipewire.conf"
for _ in $(seq 50); do [[ -S "$dir/pipewire-0" ]] && break; sleep 0.1; done
start wireplumber wireplumber
start pipewire-pulse pipewire-pulse -c "$dir/pipewire/pipewire-pulse.conf"
if ! wait_for_server; then
  echo "with_pipewire.sh: pipewire-pulse did not answer:" >&2
  cat "$dir"/*.log >&2
  exit 1
fi
# WirePlumber makes the sinks known to the policy a moment after it starts.
for _ in $(seq 100); do
  pactl set-default-sink sonavel_null 2>/dev/null && [[ "$(pactl get-default-sink 2>/dev/null)" == sonavel_null ]] && break
  sleep 0.1
done
if [[ "$(pactl get-default-sink 2>/dev/null)" != sonavel_null ]]; then
  echo "with_pipewire.sh: the null sinks did not appear:" >&2
  pactl list short sinks >&2 || true
  cat "$dir"/*.log >&2
  exit 1
fi

cat >"$dir/pulse-control" <<EOF
#!/usr/bin/env bash
# stop: ends pipewire-pulse by its pid, as a crash would; start: starts it again with the same
# configuration and waits until it answers, as a desktop's service manager would.
set -euo pipefail
case "\${1:-}" in
  stop)
    pid=\$(cat "$dir/pipewire-pulse.pid")
    kill -KILL "\$pid" 2>/dev/null || true
    # Gone once it no longer answers (it stays a zombie of this script's parent until reaped).
    for _ in \$(seq 50); do pactl info >/dev/null 2>&1 || break; sleep 0.1; done
    ;;
  start)
    pipewire-pulse -c "$dir/pipewire/pipewire-pulse.conf" >>"$dir/pipewire-pulse.log" 2>&1 &
    echo \$! >"$dir/pipewire-pulse.pid"
    for _ in \$(seq 100); do pactl info >/dev/null 2>&1 && exit 0; sleep 0.1; done
    echo "pipewire-pulse did not come back" >&2
    exit 1
    ;;
  *)
    echo "usage: \$0 stop|start" >&2
    exit 2
    ;;
esac
EOF
chmod +x "$dir/pulse-control"
export SONAVEL_PULSE_CONTROL="$dir/pulse-control"
SONAVEL_PULSE_PID=$(cat "$dir/pipewire-pulse.pid")
SONAVEL_WIREPLUMBER_PID=$(cat "$dir/wireplumber.pid")
export SONAVEL_PULSE_PID SONAVEL_WIREPLUMBER_PID

status=0
"$@" || status=$?
exit "$status"
