#!/usr/bin/env bash
# The web build's tests: the engine's tests that need no GL under node (32-bit pointers, no
# threads), then the page played by touch in headless chromium (tests/web/web_test.js), served
# from build/web on 127.0.0.1. The screenshots go to build/web-test/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build/web-test"
client="$root/tests/web"

# The DevTools client comes from npm, as its lock file pins it.
if [ ! -d "$client/node_modules/puppeteer-core" ]; then
  (cd "$client" && npm ci --no-audit --no-fund --loglevel=error)
fi

rm -rf "$out"
mkdir -p "$out"

echo "== engine tests under node"
(cd "$out" && node "$root/build/web-build/tests/web_engine/web_engine_tests.js" --gtest_brief=1)

echo "== the page in chromium"
# The server picks a free port and says which.
python3 "$root/scripts/web-serve.py" --port 0 >"$out/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 1 50); do
  grep -q '^serving ' "$out/server.log" && break
  sleep 0.1
done
url=$(sed -n 's/^serving .* at \(http[^ ]*\)$/\1/p' "$out/server.log")
[ -n "$url" ] || { cat "$out/server.log" >&2; exit 1; }

node "$client/web_test.js" "$url" "$out"
