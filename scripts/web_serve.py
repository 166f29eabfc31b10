#!/usr/bin/env python3
"""Serves a built site of the web edition on 127.0.0.1 with the headers a host should send (docs/web.md):
the page's own policy, which it also carries in a meta element, with frame-ancestors added (a policy in
a page cannot say which pages may frame it), and the types browsers insist on.

    scripts/web_serve.py SITE [PORT]

The browser tests serve the site with the same headers (tests/web/browser.py imports this).
"""

import functools
import http.server
import os
import re
import sys

TYPES = {".wasm": "application/wasm", ".webmanifest": "application/manifest+json", ".js": "text/javascript",
         ".data": "application/octet-stream", ".svg": "image/svg+xml", ".css": "text/css"}

_POLICY = re.compile(rb'<meta http-equiv="Content-Security-Policy" content="([^"]*)"')


def page_policy(site):
    """The policy the site's page carries, or None when it carries none."""
    try:
        with open(os.path.join(site, "index.html"), "rb") as f:
            found = _POLICY.search(f.read())
    except OSError:
        return None
    return found.group(1).decode() if found else None


def site_headers(site, policy=None):
    """The headers every answer of the site gets; `policy` in place of the page's own."""
    policy = policy or page_policy(site)
    headers = [("X-Content-Type-Options", "nosniff"), ("Referrer-Policy", "no-referrer")]
    if policy:
        headers.append(("Content-Security-Policy", policy + "; frame-ancestors 'self'"))
    return headers


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        for name, value in site_headers(self.directory):
            self.send_header(name, value)
        super().end_headers()


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    site = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) == 3 else 8080
    handler = functools.partial(Handler, directory=site)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"Pawvella on http://127.0.0.1:{port}/", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
