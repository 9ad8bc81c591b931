#!/usr/bin/env python3
"""Serves the browser build's page until stopped, printing its address.

Usage: serve.py DIR [--host HOST] [--port PORT]
The host is 127.0.0.1 unless told (0.0.0.0 lets a phone on the same network open the page).
The port is 8013, or a free one when that is taken.
"""
import argparse
import functools
import http.server
import sys


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".js": "text/javascript"}

    def end_headers(self):
        # A rebuilt page must not mix with a cached one.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dir")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8013)
    options = parser.parse_args()
    handler = functools.partial(PageHandler, directory=options.dir)
    try:
        server = http.server.ThreadingHTTPServer((options.host, options.port), handler)
    except OSError:
        server = http.server.ThreadingHTTPServer((options.host, 0), handler)
    host = "127.0.0.1" if options.host in ("", "0.0.0.0") else options.host
    print(f"http://{host}:{server.server_address[1]}/", flush=True)
    if options.host == "0.0.0.0":
        print("giftpin: serving on every network interface; on a phone of the same network open "
              f"http://<this machine's address>:{server.server_address[1]}/", file=sys.stderr)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


main()
