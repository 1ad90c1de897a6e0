"""Serves the built page on localhost (`make serve`, the web test, the benchmark): the files as
http.server does, but a file's .br or .gz copy beside it (finish_page.js writes them) in its
place, with its Content-Encoding, when the browser accepts it. Every answer carries the page's
Content-Security-Policy (the one its index.html declares) and X-Content-Type-Options: nosniff;
the compressed copies carry an ETag and Last-Modified, and a request that has them already
answers 304.

usage: serve.py PORT DIRECTORY [--report FILE]
  PORT 0: the system picks one; the first line says which.
  --report FILE: the policy also asks the browser to report what it blocked, and each report
  is written to FILE as one line (the tests fail on any).
Each answer is logged on stderr as `STATUS BYTES PATH` (BYTES: its headers and body).
"""
import email.utils
import functools
import html.parser
import http.server
import os
import sys


class PolicyReader(html.parser.HTMLParser):
    """The content of index.html's Content-Security-Policy meta element."""

    def __init__(self):
        super().__init__()
        self.policy = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "meta" and (attrs.get("http-equiv") or "").lower() == "content-security-policy":
            self.policy = attrs.get("content")


def page_policy(directory):
    reader = PolicyReader()
    try:
        with open(os.path.join(directory, "index.html"), encoding="utf-8") as page:
            reader.feed(page.read())
    except OSError:
        pass
    return reader.policy


class Handler(http.server.SimpleHTTPRequestHandler):
    # Browsers take an ETag only from an HTTP/1.1 answer; and a file rebuilt within the second
    # of its Last-Modified is told apart only by its ETag.
    protocol_version = "HTTP/1.1"
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
        ".svg": "image/svg+xml",
        ".ttf": "font/ttf",
    }

    def __init__(self, *args, policy=None, report=None, **kwargs):
        self.policy = policy
        self.report = report
        self.body_bytes = self.header_bytes = 0
        super().__init__(*args, **kwargs)

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        accepted = [
            part.split(";")[0].strip()
            for part in self.headers.get("Accept-Encoding", "").split(",")
        ]
        for encoding, suffix in (("br", ".br"), ("gzip", ".gz")):
            if encoding in accepted and os.path.isfile(path + suffix) and os.path.isfile(path):
                return self.send_encoded(path, path + suffix, encoding)
        return super().send_head()

    def send_encoded(self, path, encoded, encoding):
        try:
            body = open(encoded, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        stat = os.fstat(body.fileno())
        etag = '"%x-%x-%s"' % (stat.st_mtime_ns, stat.st_size, encoding)
        modified = email.utils.formatdate(stat.st_mtime, usegmt=True)
        if self.not_modified(etag, int(stat.st_mtime)):
            body.close()
            self.send_response(304)
            self.send_header("ETag", etag)
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", modified)
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return body

    def not_modified(self, etag, mtime):
        tags = self.headers.get("If-None-Match")
        if tags is not None:
            return etag in [t.strip() for t in tags.split(",")] or tags.strip() == "*"
        since = self.headers.get("If-Modified-Since")
        if since is None:
            return False
        try:
            return mtime <= email.utils.parsedate_to_datetime(since).timestamp()
        except (TypeError, ValueError):
            return False

    def do_POST(self):
        # The browser's reports of what the policy blocked.
        try:
            length = max(0, int(self.headers.get("Content-Length") or 0))
        except ValueError:
            self.send_error(400, "Bad Content-Length")
            return
        data = self.rfile.read(min(length, 65536))
        if length > len(data):
            self.close_connection = True  # the rest of a larger body is not read
        if self.report and self.path.split("?")[0] == "/policy-report":
            with open(self.report, "ab") as log:
                log.write(data.replace(b"\n", b" ") + b"\n")
            self.send_response(204)
            self.end_headers()
        else:
            self.send_error(405)

    def end_headers(self):
        if not any(h.startswith(b"Cache-Control") for h in self._headers_buffer):
            self.send_header("Cache-Control", "no-cache")
        if self.policy:
            policy = self.policy + ("; report-uri /policy-report" if self.report else "")
            self.send_header("Content-Security-Policy", policy)
        self.send_header("X-Content-Type-Options", "nosniff")
        self.header_bytes = sum(len(h) for h in self._headers_buffer) + 2
        super().end_headers()

    def copyfile(self, source, outputfile):
        start = source.tell()
        super().copyfile(source, outputfile)
        self.body_bytes = source.tell() - start

    def log_request(self, code="-", size="-"):
        pass

    def log_message(self, format, *args):
        sys.stderr.write("%s %s\n" % (self.address_string(), format % args))

    def handle_one_request(self):
        self.body_bytes = self.header_bytes = 0
        self._status = None
        super().handle_one_request()
        if self._status is not None:
            sys.stderr.write("%s %d %s\n" % (self._status, self.header_bytes + self.body_bytes, self.path))
            sys.stderr.flush()

    def send_response(self, code, message=None):
        self._status = code
        super().send_response(code, message)


def main():
    args = sys.argv[1:]
    report = None
    if "--report" in args:
        at = args.index("--report")
        report = args[at + 1]
        del args[at:at + 2]
    port, directory = int(args[0]), args[1]
    handler = functools.partial(Handler, directory=directory, policy=page_policy(directory),
                                report=report)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print("Serving on port %d" % server.server_address[1], flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
