#!/usr/bin/python3
"""A stand-in for the satellite-data service, for the tests: HTTPS on 127.0.0.1 only.

    sat_service.py CERT KEY SCENARIO LOG

Prints "PORT <n>" once it listens. SCENARIO is a JSON file, read again for every request
so a test can change it between steps:

    {"<METHOD> <path>": [reply, reply, ...], ...}

Each request takes the next reply of its list (the last one repeats). A reply is an object:
    status          HTTP status (200)
    body            text of the body, or body_file: a file whose bytes are the body
    headers         extra headers
    content_length  the Content-Length to announce (default: the body's length; null: none)
    cut_after       send only this many bytes of the body, then close the connection
    location        a Location header (redirects)
    delay           seconds to wait before answering
    trickle         seconds to wait before each byte of the body (a stalling server)
Every request is appended to LOG as one JSON line: method, path, headers and body.
"""
import http.server
import json
import ssl
import sys
import threading
import time

cert, key, scenario_path, log_path = sys.argv[1:5]
lock = threading.Lock()
served = {}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def handle_any(self, method):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        route = f"{method} {self.path}"
        with lock:
            with open(log_path, "a", encoding="utf-8") as log:
                log.write(json.dumps({"method": method, "path": self.path,
                                      "headers": dict(self.headers.items()),
                                      "body": body.decode("latin-1")}) + "\n")
            with open(scenario_path, encoding="utf-8") as f:
                scenario = json.load(f)
            replies = scenario.get(route) or [{"status": 404, "body": "no such object"}]
            index = served.get(route, 0)
            served[route] = index + 1
            reply = replies[min(index, len(replies) - 1)]

        if reply.get("delay"):
            time.sleep(reply["delay"])
        if "body_file" in reply:
            with open(reply["body_file"], "rb") as f:
                data = f.read()
        else:
            data = reply.get("body", "").encode("latin-1")
        self.send_response(reply.get("status", 200))
        announced = reply.get("content_length", len(data))
        if announced is not None:
            self.send_header("Content-Length", str(announced))
        if "location" in reply:
            self.send_header("Location", reply["location"])
        for name, value in reply.get("headers", {}).items():
            self.send_header(name, value)
        self.send_header("Connection", "close")
        self.end_headers()
        if "cut_after" in reply:
            data = data[:reply["cut_after"]]
        if reply.get("trickle"):
            try:
                for i in range(len(data)):
                    time.sleep(reply["trickle"])
                    self.wfile.write(data[i:i + 1])
                    self.wfile.flush()
            except OSError:
                pass  # the client gave up
        else:
            self.wfile.write(data)
        try:
            self.wfile.flush()
        except OSError:
            pass
        self.close_connection = True

    def do_GET(self):
        self.handle_any("GET")

    def do_POST(self):
        self.handle_any("POST")


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(f"PORT {server.server_address[1]}", flush=True)
server.serve_forever()
