#!/usr/bin/env python3
"""make serve: the web page's folder over HTTP on 127.0.0.1.

serve.py PORT FOLDER. Port 0 takes a free one; the line it prints names the
port actually served. A port that is taken is one line and exit code 1.
"""
import functools
import http.server
import sys


class IsolatedPageHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the page cross-origin isolated: it then hands its sound to the
    audio thread through shared memory, not a message a block. The page
    fetches only from its own origin, so requiring that costs nothing."""

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()


def main():
    if len(sys.argv) != 3:
        print("usage: serve.py PORT FOLDER", file=sys.stderr)
        return 2
    port_text, folder = sys.argv[1], sys.argv[2]
    try:
        port = int(port_text)
    except ValueError:
        port = -1
    if not 0 <= port <= 65535:
        print(f"make serve: SERVE_PORT={port_text} is no port (0 to 65535; 0 takes a free one)", file=sys.stderr)
        return 2
    handler = functools.partial(IsolatedPageHandler, directory=folder)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError as error:
        print(f"make serve: cannot serve on port {port}: {error.strerror} "
              "(SERVE_PORT=N serves on another; 0 takes a free one)", file=sys.stderr)
        return 1
    print(f"The demo's page: http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
