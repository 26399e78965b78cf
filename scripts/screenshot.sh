#!/usr/bin/env bash
# Takes pictures of the real windows under Xvfb for the README: a fresh program folder with one
# configuration, so the windows show the state a user works in. Needs Xvfb, ImageMagick's import,
# xwininfo and xdotool (Debian packages xvfb, imagemagick, x11-utils, xdotool).
# Usage: scripts/screenshot.sh <path/to/qx41058> <output folder>
set -euo pipefail
program=$(realpath "$1")
output=$(realpath -m "$2")
mkdir -p "$output"
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$program" "$work/qx41058"
touch "$work/qx41058.portable" # a portable copy: its folder is its program folder
mkdir -p "$work/PROJECTS/Boiler room/bin"
printf '<Conf_Settings><lastproj><projectname>Boiler room</projectname></lastproj></Conf_Settings>' > "$work/Tessaro.xml"
printf '<Par_Gen><Select_Device>1</Select_Device><Eth_Conn_Device_Name>boiler-gw</Eth_Conn_Device_Name><MQTT_Server_URL>broker.plant.local</MQTT_Server_URL><MQTT_Client_ID>boiler-1</MQTT_Client_ID><MQTT_Keep_Alive>60</MQTT_Keep_Alive><MQTT_WillFlag>1</MQTT_WillFlag><MQTT_Will_Topic_Name>boiler/status</MQTT_Will_Topic_Name><MQTT_Will_Message>offline</MQTT_Will_Message><NTP_Server_URL>pool.ntp.org</NTP_Server_URL><NTP_Poll_Time>3600</NTP_Poll_Time><WiFi_SSID>plant-ap</WiFi_SSID></Par_Gen>' > "$work/PROJECTS/Boiler room/ParGen.xml"
row() { printf '<row Topic="%s" Retained="%s" QoS="%s" DataType="" Dimension="" Position="" IPAddress="" FormatHex="N" InputTemplate="%s" Template="%s" OnChange="N" OnCMD="N" OnTimer="N" Time="" Mnemonic="%s"/>' "$@"; }
{
  printf '<MQTT_Set_Topic><MQTT_Publish>'
  row 'boiler/temperature' N 0 '$VALUE$' '{&quot;t&quot;:$VALUE$,&quot;at&quot;:&quot;$TIME$&quot;}' 'Flow temperature'
  row 'boiler/pressure' N 1 '$VALUE$' '{&quot;p&quot;:$VALUE$}' 'System pressure'
  row 'boiler/alarm' Y 2 'ALM$VALUE$' '$VALUE$' 'Burner alarm word'
  printf '</MQTT_Publish><MQTT_Subscribe/></MQTT_Set_Topic>'
} > "$work/PROJECTS/Boiler room/MQTT_Set_Topic.xml"

display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x900x24 >/dev/null 2>&1 &
sleep 1
export DISPLAY=$display
ASAN_OPTIONS=detect_leaks=0 "$work/qx41058" >/dev/null 2>&1 &

window_id() { # the id of the first window whose title starts with $1
  for _ in $(seq 50); do
    id=$(xwininfo -root -tree 2>/dev/null | grep "\"$1" | head -1 | awk '{print $1}' || true)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.2
  done
  echo "no window '$1'" >&2; exit 1
}
main=$(window_id 'Velmora - Configurator')
sleep 1
import -window "$main" "$output/main-window.png"
for step in "156:Set Communication:parameters-window" "200:Set MQTT Topics:topics-window"; do
  top=${step%%:*}; rest=${step#*:}; title=${rest%%:*}; file=${rest#*:}
  xdotool mousemove --window "$main" 240 $((top + 18)) click 1
  dialog=$(window_id "$title")
  sleep 1
  import -window "$dialog" "$output/$file.png"
  xdotool key Escape
  sleep 0.5
done
echo "wrote $output/main-window.png, parameters-window.png, topics-window.png"
