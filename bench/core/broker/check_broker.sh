#!/usr/bin/env bash
# qx41058-cli check-broker of a configuration with 50 subscribe rules, as a whole process, beside
# mosquitto_sub -E (connects, subscribes to the same 50 topics with the same will, exits) against
# the same local broker, both in one hyperfine run: once over plain TCP, once over TLS with
# server authentication. Goal: the check within 1.5 times its peer.
# Usage: bench/core/broker/check_broker.sh <build-dir>
set -euo pipefail
bin="$(cd "${1:?usage: $0 <build-dir>}" && pwd)/bin"
work="$(mktemp -d)"
broker=""
cleanup() {
  [ -n "$broker" ] && kill "$broker" 2>/dev/null && wait "$broker" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
plain=$(free_port)
tls=$(free_port)

# A CA and a broker certificate for 127.0.0.1.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout "$work/ca.key" -out "$work/ca.crt" \
  -subj "/CN=Bench CA" -days 2 2>/dev/null
openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout "$work/server.key" -out "$work/server.csr" \
  -subj "/CN=127.0.0.1" 2>/dev/null
printf 'subjectAltName = IP:127.0.0.1\n' > "$work/server.ext"
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.crt" -CAkey "$work/ca.key" -CAcreateserial -days 2 \
  -extfile "$work/server.ext" -out "$work/server.crt" 2>/dev/null

user_line=""
[ "$(id -u)" -eq 0 ] && user_line="user root"
cat > "$work/mosquitto.conf" <<CONF
$user_line
allow_anonymous true
listener $plain 127.0.0.1
listener $tls 127.0.0.1
cafile $work/ca.crt
certfile $work/server.crt
keyfile $work/server.key
CONF
mosquitto -c "$work/mosquitto.conf" >"$work/broker.log" 2>&1 &
broker=$!
for port in $plain $tls; do
  for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.05; done
done

# The configuration: the broker, a will, TLS values, and 50 subscribe rules.
configuration() { # <folder> <port> <tls 0|1>
  mkdir -p "$1"
  local ca
  ca=$(sed 's/&/\&amp;/g; s/</\&lt;/g' "$work/ca.crt")
  cat > "$1/ParGen.xml" <<XML
<Par_Gen><MQTT_Server_URL>127.0.0.1</MQTT_Server_URL><MQTT_Server_Port>$2</MQTT_Server_Port><MQTT_Client_ID>bench-device</MQTT_Client_ID><MQTT_Keep_Alive>60</MQTT_Keep_Alive><MQTT_Clean_Session>1</MQTT_Clean_Session><MQTT_WillFlag>1</MQTT_WillFlag><MQTT_Will_Topic_Name>bench/will</MQTT_Will_Topic_Name><MQTT_Will_Message>gone</MQTT_Will_Message><MQTT_Username>device</MQTT_Username><MQTT_Password>bench-pw</MQTT_Password><TLS_Enable>$3</TLS_Enable><TLS_En_Server_Auth>1</TLS_En_Server_Auth><TLS_Server_Auth_Certificate>$ca</TLS_Server_Auth_Certificate><NTP_Poll_Time>0</NTP_Poll_Time></Par_Gen>
XML
  {
    printf '<MQTT_Set_Topic><MQTT_Publish/><MQTT_Subscribe>'
    for n in $(seq 50); do printf '<row Topic="bench/topic/%d" Retained="N" QoS="1" Mnemonic="m"/>' "$n"; done
    printf '</MQTT_Subscribe></MQTT_Set_Topic>'
  } > "$1/MQTT_Set_Topic.xml"
}
topics=()
for n in $(seq 50); do topics+=(-t "bench/topic/$n"); done
mkdir -p "$work/program"

compare() { # <name> <port> <tls 0|1> [mosquitto_sub TLS options...]
  local name=$1 port=$2 tls_on=$3
  shift 3
  configuration "$work/$name" "$port" "$tls_on"
  "$bin/qx41058-cli" check-broker "$work/$name" --program-folder "$work/program" >"$work/$name.report" || {
    cat "$work/$name.report"; exit 1; }
  local sub="mosquitto_sub -h 127.0.0.1 -p $port -E -q 1 -i bench-peer -u device -P bench-pw --will-topic bench/will --will-payload gone $* ${topics[*]}"
  echo "-- $name: check-broker of 50 subscribe rules against mosquitto_sub -E of the same topics"
  hyperfine --shell=none --warmup 10 --min-runs 100 --export-json "$work/$name.json" \
    --command-name "mosquitto_sub -E" "$sub" \
    --command-name "qx41058-cli check-broker" "$bin/qx41058-cli check-broker $work/$name --program-folder $work/program"
  jq -r '"ratio check-broker/mosquitto_sub ('"$name"'): median \(.results[1].median / .results[0].median * 100 | round / 100), '\
'mean \(.results[1].mean / .results[0].mean * 100 | round / 100)  '\
'(peer median \(.results[0].median * 1e3 * 10 | round / 10) ms, check median \(.results[1].median * 1e3 * 10 | round / 10) ms; goal <= 1.5)"' \
    "$work/$name.json"
}

compare plain "$plain" 0
compare tls "$tls" 1 --cafile "$work/ca.crt"
