#!/usr/bin/env python3
"""Talks to a running cast server as its clients do, over the Janus API on a WebSocket, and checks
what the shipped configuration promises:

    janus_probe.py ADDRESS PORT [--from ADDRESS]

- the handshake takes the "janus-protocol" subprotocol, and "info" lists the VideoRoom plugin and
  the WebSocket transport only, with no event handler;
- "create" answers "success" with a session id, a plugin that is not loaded cannot be attached,
  the VideoRoom can, and "destroy" ends the session;
- a member of a room that goes silent without closing its connection (it stops reading, so it
  answers no ping) is announced as leaving to another member within 5 s.

Only the standard library; every wait is bounded. Exits 0 when everything holds, else prints what
did not and exits 1.
"""

import argparse
import base64
import hashlib
import json
import os
import select
import socket
import struct
import sys
import time

GUID = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11"
VANISHED_WITHIN = 5.0


class Failure(Exception):
    pass


class Timeout(Failure):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


class Client:
    """One WebSocket connection to the server, speaking the Janus API."""

    def __init__(self, address, port, source):
        self.sock = socket.create_connection((address, port), timeout=5,
                                             source_address=(source, 0) if source else None)
        self.buffer = b""
        self.events = []
        self.counter = 0
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET / HTTP/1.1\r\nHost: {address}:{port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Protocol: janus-protocol\r\n\r\n")
                          .encode())
        deadline = time.monotonic() + 5
        while b"\r\n\r\n" not in self.buffer:
            self._fill(deadline)
        head, self.buffer = self.buffer.split(b"\r\n\r\n", 1)
        lines = head.decode("latin-1").split("\r\n")
        check(lines[0].split(" ")[1:2] == ["101"], f"the handshake was answered with {lines[0]!r}")
        headers = {k.strip().lower(): v.strip() for k, v in (l.split(":", 1) for l in lines[1:] if ":" in l)}
        accept = base64.b64encode(hashlib.sha1((key + GUID).encode()).digest()).decode()
        check(headers.get("sec-websocket-accept") == accept, "the handshake's Sec-WebSocket-Accept is wrong")
        check(headers.get("sec-websocket-protocol") == "janus-protocol",
              f"the server took the subprotocol {headers.get('sec-websocket-protocol')!r}, not janus-protocol")

    def _fill(self, deadline):
        left = deadline - time.monotonic()
        if left <= 0:
            raise Timeout("the server did not answer in time")
        ready, _, _ = select.select([self.sock], [], [], left)
        if ready:
            data = self.sock.recv(65536)
            check(data, "the server closed the connection")
            self.buffer += data

    def _send_frame(self, opcode, payload):
        mask = os.urandom(4)
        size = len(payload)
        if size < 126:
            head = struct.pack("!BB", 0x80 | opcode, 0x80 | size)
        elif size < 65536:
            head = struct.pack("!BBH", 0x80 | opcode, 0x80 | 126, size)
        else:
            head = struct.pack("!BBQ", 0x80 | opcode, 0x80 | 127, size)
        self.sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))

    def _frame(self, deadline):
        """The next frame (opcode, payload); answers pings on the way."""
        while True:
            while len(self.buffer) < 2:
                self._fill(deadline)
            first, second = self.buffer[0], self.buffer[1]
            size, offset = second & 0x7F, 2
            if size == 126:
                while len(self.buffer) < 4:
                    self._fill(deadline)
                size, offset = struct.unpack("!H", self.buffer[2:4])[0], 4
            elif size == 127:
                while len(self.buffer) < 10:
                    self._fill(deadline)
                size, offset = struct.unpack("!Q", self.buffer[2:10])[0], 10
            check(not second & 0x80, "the server masked a frame")
            while len(self.buffer) < offset + size:
                self._fill(deadline)
            payload, self.buffer = self.buffer[offset:offset + size], self.buffer[offset + size:]
            opcode = first & 0x0F
            if opcode == 0x9:
                self._send_frame(0xA, payload)
                continue
            check(opcode != 0x8, "the server closed the WebSocket")
            check(first & 0x80, "the server fragmented a message")
            return opcode, payload

    def message(self, deadline):
        opcode, payload = self._frame(deadline)
        check(opcode == 0x1, f"the server sent a frame of opcode {opcode}, not text")
        return json.loads(payload)

    def send(self, message):
        self.counter += 1
        message = dict(message, transaction=f"t{self.counter}")
        self._send_frame(0x1, json.dumps(message).encode())
        return message["transaction"]

    def request(self, message, final=("success", "error"), seconds=5):
        """Sends a request and returns its answer (an "ack" is passed over); events are kept."""
        transaction = self.send(message)
        deadline = time.monotonic() + seconds
        while True:
            reply = self.message(deadline)
            if reply.get("transaction") == transaction and reply.get("janus") in final:
                return reply
            if reply.get("transaction") != transaction:
                self.events.append(reply)

    def event(self, wanted, seconds, what, keepalive=None):
        """The first event for which wanted(event) holds, within seconds; sends keepalives."""
        deadline = time.monotonic() + seconds
        for event in self.events:
            if wanted(event):
                self.events.remove(event)
                return event
        next_keepalive = time.monotonic() + 1
        while True:
            if keepalive is not None and time.monotonic() >= next_keepalive:
                self.send({"janus": "keepalive", "session_id": keepalive})
                next_keepalive += 1
            try:
                event = self.message(min(deadline, next_keepalive) if keepalive else deadline)
            except Timeout:
                if time.monotonic() < deadline:
                    continue
                raise Failure(f"no {what} within {seconds} s") from None
            if wanted(event):
                return event

    def close(self):
        try:
            self._send_frame(0x8, struct.pack("!H", 1000))
        except OSError:
            pass
        self.sock.close()


def session(client):
    reply = client.request({"janus": "create"})
    check(reply.get("janus") == "success", f"create was answered with {reply}")
    sid = reply.get("data", {}).get("id")
    check(isinstance(sid, int) and sid > 0, f"create gave no session id: {reply}")
    return sid


def attach(client, sid, plugin):
    return client.request({"janus": "attach", "session_id": sid, "plugin": plugin})


def videoroom(client, sid, hid, body, seconds=5):
    """A VideoRoom request: its synchronous answer's data, or the event that answers it."""
    reply = client.request({"janus": "message", "session_id": sid, "handle_id": hid, "body": body},
                           final=("success", "error", "event"), seconds=seconds)
    check(reply.get("janus") != "error", f"{body} was refused: {reply}")
    data = reply.get("plugindata", {}).get("data", {})
    check("error" not in data, f"{body} was refused: {data}")
    return data


def probe(address, port, source):
    # The configuration: the VideoRoom over WebSockets, nothing else.
    client = Client(address, port, source)
    info = client.request({"janus": "info"}, final=("server_info", "error"))
    check(info.get("janus") == "server_info", f"info was answered with {info}")
    check(sorted(info.get("plugins", {})) == ["janus.plugin.videoroom"],
          f"the server has the plugins {sorted(info.get('plugins', {}))}, not the VideoRoom only")
    check(sorted(info.get("transports", {})) == ["janus.transport.websockets"],
          f"the server has the transports {sorted(info.get('transports', {}))}, not the WebSocket only")
    check(not info.get("events") and not info.get("loggers"),
          f"the server has event handlers or loggers: {info.get('events')} {info.get('loggers')}")
    check(info.get("session-timeout") == 5, f"the session timeout is {info.get('session-timeout')}, not 5 s")

    sid = session(client)
    refused = attach(client, sid, "janus.plugin.echotest")
    check(refused.get("janus") == "error", f"a plugin that is not loaded was attached: {refused}")
    reply = client.request({"janus": "destroy", "session_id": sid})
    check(reply.get("janus") == "success", f"destroy was answered with {reply}")
    gone = client.request({"janus": "keepalive", "session_id": sid}, final=("ack", "error"))
    check(gone.get("janus") == "error", f"the destroyed session still answers: {gone}")

    # A member that vanishes without closing its connection leaves its room within 5 s.
    sid = session(client)
    reply = attach(client, sid, "janus.plugin.videoroom")
    check(reply.get("janus") == "success", f"the VideoRoom could not be attached: {reply}")
    hid = reply["data"]["id"]
    room = int.from_bytes(os.urandom(4), "big") | 1
    created = videoroom(client, sid, hid, {"request": "create", "room": room, "publishers": 4,
                                           "notify_joining": True})
    check(created.get("videoroom") == "created", f"the room was not created: {created}")
    joined = videoroom(client, sid, hid, {"request": "join", "ptype": "publisher", "room": room, "id": 1})
    check(joined.get("videoroom") == "joined", f"the join was answered with {joined}")

    silent = Client(address, port, source)
    silent_sid = session(silent)
    reply = attach(silent, silent_sid, "janus.plugin.videoroom")
    check(reply.get("janus") == "success", f"the second member could not attach: {reply}")
    silent_joined = videoroom(silent, silent_sid, reply["data"]["id"],
                              {"request": "join", "ptype": "publisher", "room": room, "id": 2})
    check(silent_joined.get("videoroom") == "joined", f"the second member's join was answered with {silent_joined}")
    # From here on the second member reads nothing and sends nothing, and keeps its socket open.
    went_silent = time.monotonic()

    def plugin_data(event):
        return event.get("plugindata", {}).get("data", {})

    client.event(lambda e: plugin_data(e).get("joining", {}).get("id") == 2, 5,
                 "event that the second member joined the room", keepalive=sid)
    client.event(lambda e: plugin_data(e).get("leaving") == 2, VANISHED_WITHIN + 1,
                 "event that the silent member left the room", keepalive=sid)
    took = time.monotonic() - went_silent
    check(took <= VANISHED_WITHIN, f"the silent member left its room after {took:.1f} s, not within {VANISHED_WITHIN} s")
    print(f"janus_probe: the silent member left its room after {took:.1f} s")
    silent.sock.close()

    videoroom(client, sid, hid, {"request": "destroy", "room": room})
    reply = client.request({"janus": "destroy", "session_id": sid})
    check(reply.get("janus") == "success", f"destroy was answered with {reply}")
    client.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("address")
    parser.add_argument("port", type=int)
    parser.add_argument("--from", dest="source", help="the local address to connect from")
    args = parser.parse_args()
    try:
        probe(args.address, args.port, args.source)
    except (Failure, OSError, ValueError) as e:
        print(f"janus_probe: {e}", file=sys.stderr)
        return 1
    print("janus_probe: the server answers as configured")
    return 0


if __name__ == "__main__":
    sys.exit(main())
