#!/usr/bin/env bash
# Makes the procedure server's certificate and key for TLS over TCP:
#   marel-procd-certificate.sh DIR NAME [HOST]
# writes DIR/NAME.crt and DIR/NAME.key (mode 600; an existing one is never
# overwritten) and prints the line the workstations' marel.ini takes in
# [SERVER], beside PROCEDURE SERVER=tls:HOST:PORT:
#   PROCEDURE SERVER FINGERPRINT=<SHA-256 of the certificate>
set -euo pipefail
dir=${1:?usage: marel-procd-certificate.sh DIR NAME [HOST]}
name=${2:?usage: marel-procd-certificate.sh DIR NAME [HOST]}
host=${3:-$(hostname -f 2>/dev/null || hostname)}
case "$name" in *[!A-Za-z0-9_.-]*|'') echo "marel-procd-certificate.sh: bad name $name" >&2; exit 2;; esac
crt="$dir/$name.crt"; key="$dir/$name.key"
if [ -e "$crt" ] || [ -e "$key" ]; then
  echo "marel-procd-certificate.sh: $crt or $key exists already; nothing done" >&2
  exit 1
fi
mkdir -p "$dir"
umask 077
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 3650 \
  -subj "/CN=$host" -keyout "$key" -out "$crt" >/dev/null 2>&1
chmod 600 "$key"
chmod 644 "$crt"
fp=$(openssl x509 -in "$crt" -noout -fingerprint -sha256 | sed 's/^.*=//; s/://g' | tr 'A-F' 'a-f')
echo "PROCEDURE SERVER FINGERPRINT=$fp"
