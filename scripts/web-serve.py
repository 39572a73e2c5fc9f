#!/usr/bin/env python3
"""Serves the web build's folder (build/web by default) over HTTP, compressed with gzip where the
browser accepts it, as a web server would send it. Listens on 127.0.0.1 unless a host address is
given (to play on a phone on the same network, the address of this machine on that network).

  scripts/web-serve.py [--host ADDRESS] [--port N] [--root DIR]

Prints "serving DIR at http://ADDRESS:PORT/" once it listens. Only files inside DIR are served.
"""
import argparse
import functools
import gzip
import http.server
import io
import os
import sys

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".html": "text/html; charset=utf-8",
    ".png": "image/png",
}
# Pictures are compressed already.
COMPRESS = {".wasm", ".js", ".data", ".webmanifest", ".html", ".json"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    _gz_cache = {}

    def log_message(self, fmt, *args):  # one quiet line a request on standard error
        if os.environ.get("STRANDSAUR_WEB_SERVE_LOG"):
            super().log_message(fmt, *args)

    def end_headers(self):
        # Every load asks again: a new build is seen at once (the service worker keeps the copy
        # for offline play).
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        ext = os.path.splitext(path)[1]
        if (os.path.isfile(path) and ext in COMPRESS and
                "gzip" in self.headers.get("Accept-Encoding", "")):
            stamp = os.stat(path).st_mtime_ns
            cached = self._gz_cache.get(path)
            if not cached or cached[0] != stamp:
                with open(path, "rb") as f:
                    cached = (stamp, gzip.compress(f.read(), 6))
                self._gz_cache[path] = cached
            body = cached[1]
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            return io.BytesIO(body)
        return super().send_head()


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--root", default=os.path.join(here, "..", "build", "web"))
    a = parser.parse_args()
    root = os.path.abspath(a.root)
    if not os.path.isfile(os.path.join(root, "index.html")):
        sys.exit(f"web-serve: {root} holds no index.html: run make web first")
    server = http.server.ThreadingHTTPServer((a.host, a.port), functools.partial(Handler, directory=root))
    host, port = server.server_address[:2]
    print(f"serving {root} at http://{host}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
