#!/usr/bin/python3
"""Servers on 127.0.0.1 for the internet tests, started by run_script_tests.py for a
script with the header `; servers: KIND ...` and stopped after it (when its standard
input closes). Run with Debian's python3, which has pyftpdlib.

It fills DIR/served with the files the servers offer, starts each KIND on a free
port and prints one line, "READY NAME=VALUE ...", whose pairs the script finds in its
environment:
  http    lighttpd over DIR/served                        SYSNET_HTTP=127.0.0.1:PORT
  ftp     pyftpdlib over DIR/served, anonymous and the user tester/secret
                                                          SYSNET_FTP=127.0.0.1:PORT
  https   the same files over TLS, with a certificate for localhost from a test
          certificate authority made now, which the Wine prefix trusts until the
          servers stop (tests/helpers/sysnet_trust.exe)   SYSNET_HTTPS=localhost:PORT
  slow    /slow.bin: 1 MiB in 32 KiB pieces, one every 100 ms
                                                          SYSNET_SLOW=127.0.0.1:PORT
  trickle /trickle.bin: 96 KiB in 4 KiB pieces, one every 100 ms
                                                          SYSNET_TRICKLE=127.0.0.1:PORT
  cut     /cut.bin: announces 1 MiB, sends 256 KiB and closes the connection
                                                          SYSNET_CUT=127.0.0.1:PORT
  proxy   a forwarding HTTP proxy that counts the requests it forwards; the URL
          http://proxy.count/ asked through it answers the count
                                                          SYSNET_PROXY=127.0.0.1:PORT
  status  /NNN answers with HTTP status NNN and a page saying so
                                                          SYSNET_STATUS=127.0.0.1:PORT
  refused a port where nothing listens                    SYSNET_REFUSED=127.0.0.1:PORT
The files: small.txt (SMALL_TEXT), lines.txt (LF line ends), large.bin (50 MiB of
seeded random bytes) when --large is given.

usage: sysnet_servers.py --dir DIR [--helpers DIR] [--large MIB] KIND...
"""
import argparse
import http.server
import os
import random
import shutil
import socket
import socketserver
import ssl
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request
from pathlib import Path

SMALL_TEXT = b"Zarnik downloads this small file.\n"
LINES_TEXT = b"first line\nsecond line\nthird line\n"
WINE = "/usr/lib/wine/wine64"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_listening(port, seconds=10):
    deadline = time.time() + seconds
    while time.time() < deadline:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=0.5):
                return
        except OSError:
            time.sleep(0.05)
    raise SystemExit(f"nothing listens on port {port}")


def make_files(served: Path, large_mib: int):
    served.mkdir(parents=True, exist_ok=True)
    (served / "small.txt").write_bytes(SMALL_TEXT)
    (served / "lines.txt").write_bytes(LINES_TEXT)
    if large_mib:
        (served / "large.bin").write_bytes(random.Random(15).randbytes(large_mib << 20))


class Quiet(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass


class Servers(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def serve(handler, port=0, wrap=None):
    server = Servers(("127.0.0.1", port), handler)
    if wrap:
        server.socket = wrap(server.socket)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def piece_server(total, piece, pause, stop_after):
    class Pieces(Quiet):
        def do_GET(self):
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(total))
            # Each answer ends its connection, and says so: a client that kept it for
            # its next request would send that into a socket about to close.
            self.send_header("Connection", "close")
            self.end_headers()
            data = bytes(range(256)) * (piece // 256)
            sent = 0
            try:
                while sent < min(total, stop_after):
                    if sent:
                        time.sleep(pause)
                    self.wfile.write(data)
                    self.wfile.flush()
                    sent += len(data)
            except OSError:
                pass
            self.close_connection = True
    return Pieces


class Proxy(Quiet):
    forwarded = 0
    lock = threading.Lock()

    def do_GET(self):
        if self.path.startswith("http://proxy.count"):
            return self.answer(200, str(Proxy.forwarded).encode())
        with Proxy.lock:
            Proxy.forwarded += 1
        print(f"proxy {self.command} {self.path}", file=sys.stderr, flush=True)
        opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
        try:
            with opener.open(self.path, timeout=30) as response:
                return self.answer(response.status, response.read())
        except urllib.error.HTTPError as error:
            return self.answer(error.code, error.read())
        except (urllib.error.URLError, OSError) as error:
            return self.answer(502, str(error).encode())

    def answer(self, status, body):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


class Status(Quiet):
    def do_GET(self):
        code = int(self.path.strip("/")) if self.path.strip("/").isdigit() else 400
        body = f"<html><body>the server answers {code}</body></html>".encode()
        self.send_response(code)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def start_lighttpd(served: Path, work: Path):
    port = free_port()
    config = work / "lighttpd.conf"
    config.write_text(f'server.document-root = "{served}"\nserver.bind = "127.0.0.1"\nserver.port = {port}\n'
                      f'server.errorlog = "{work / "lighttpd.log"}"\n'
                      'mimetype.assign = ( "" => "application/octet-stream" )\n'
                      # a file a test changes is served as it is now
                      'server.stat-cache-engine = "disable"\n')
    process = subprocess.Popen(["lighttpd", "-D", "-f", str(config)], stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_listening(port)
    return port, process


def start_ftp(served: Path):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import ThreadedFTPServer
    import logging
    logging.getLogger("pyftpdlib").setLevel(logging.CRITICAL)
    authorizer = DummyAuthorizer()
    authorizer.add_anonymous(str(served), perm="elr")
    authorizer.add_user("tester", "secret", str(served), perm="elr")
    handler = type("Handler", (FTPHandler,), {"authorizer": authorizer, "banner": "sysnet test server"})
    server = ThreadedFTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, kwargs={"handle_exit": False}, daemon=True).start()
    return server.address[1]


def windows_path(path: Path) -> str:
    return "Z:" + str(path.resolve()).replace("/", "\\")


class TestAuthority:
    """A certificate authority made for one run, and a certificate for localhost (and
    127.0.0.1) signed by it."""

    def __init__(self, work: Path, helpers: str):
        self.dir = work / "tls"
        self.dir.mkdir(exist_ok=True)
        self.trust = str(Path(helpers) / "sysnet_trust.exe")
        run = lambda *args: subprocess.run(["openssl", *args], cwd=self.dir, check=True, capture_output=True)
        (self.dir / "server.ext").write_text("subjectAltName=DNS:localhost,IP:127.0.0.1\n"
                                             "extendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n")
        run("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
            "-subj", "/CN=Zarnik sysnet test CA", "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
        run("req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr",
            "-subj", "/CN=localhost")
        run("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
            "-out", "server.pem", "-days", "2", "-extfile", "server.ext")
        run("x509", "-in", "ca.pem", "-outform", "DER", "-out", "ca.der")
        self.trusted = self.helper("add")

    def helper(self, command):
        done = subprocess.run([WINE, self.trust, command, windows_path(self.dir / "ca.der")],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return done.returncode == 0

    def context(self):
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(self.dir / "server.pem", self.dir / "server.key")
        return context

    def forget(self):
        if self.trusted:
            self.helper("remove")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--helpers", default="")
    parser.add_argument("--large", type=int, default=0)
    parser.add_argument("kinds", nargs="+")
    args = parser.parse_args()
    work = Path(args.dir).resolve()
    served = work / "served"
    make_files(served, args.large)
    pairs, cleanups = [], []
    files = lambda *a, **k: Quiet(*a, directory=str(served), **k)
    for kind in args.kinds:
        if kind == "http":
            port, process = start_lighttpd(served, work)
            cleanups.append(process.terminate)
        elif kind == "ftp":
            port = start_ftp(served)
        elif kind == "https":
            authority = TestAuthority(work, args.helpers)
            cleanups.append(authority.forget)
            context = authority.context()
            port = serve(files, wrap=lambda s: context.wrap_socket(s, server_side=True)).server_address[1]
            pairs.append(f"SYSNET_HTTPS=localhost:{port}")
            pairs.append(f"SYSNET_TRUSTED={int(authority.trusted)}")
            continue
        elif kind == "slow":
            port = serve(piece_server(1 << 20, 32 << 10, 0.1, 1 << 20)).server_address[1]
        elif kind == "trickle":
            port = serve(piece_server(96 << 10, 4 << 10, 0.1, 96 << 10)).server_address[1]
        elif kind == "cut":
            port = serve(piece_server(1 << 20, 64 << 10, 0, 256 << 10)).server_address[1]
        elif kind == "proxy":
            port = serve(Proxy).server_address[1]
        elif kind == "status":
            port = serve(Status).server_address[1]
        elif kind == "refused":
            port = free_port()
        else:
            raise SystemExit(f"unknown server kind {kind!r}")
        pairs.append(f"SYSNET_{kind.upper()}=127.0.0.1:{port}")
    print("READY " + " ".join(pairs), flush=True)
    try:
        sys.stdin.read()
    finally:
        for cleanup in cleanups:
            cleanup()


if __name__ == "__main__":
    main()
