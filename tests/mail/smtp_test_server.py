#!/usr/bin/python3
"""SMTP server for the mail tests. Listens on 127.0.0.1 on a free port and prints
"READY <port>" once it accepts connections; SIGTERM stops it.

Modes:
  plain     SMTP without STARTTLS
  starttls  SMTP offering STARTTLS (--require-starttls refuses mail before it)
  implicit  SMTP inside TLS from the first byte
  silent    accepts TCP connections and never says a word
  backlog   a listening socket whose queue is full, so that connecting times out

The server also ends when its standard input closes, so that a test program that dies
never leaves it behind.

Every received message is written to --maildir as NNNN.eml (the bytes as received) and
NNNN.json (envelope, TLS state, authenticated user). AUTH attempts and other events go to
events.log in the same folder, one JSON object a line.

Recipients steer the server:
  nieistnieje...@   RCPT gets 550
  zajety...@        RCPT gets 451
  odrzucN...@       the first N RCPTs of that address get 451, later ones 250
  cisza...@         the message is stored, then the reply to the end of data never comes
"""

import argparse
import asyncio
import json
import os
import re
import signal
import socket
import ssl
import sys
import threading
import time

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def parse_args():
    p = argparse.ArgumentParser()
    p.add_argument("--mode", choices=["plain", "starttls", "implicit", "silent", "backlog"], default="plain")
    p.add_argument("--require-starttls", action="store_true")
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--auth", action="store_true", help="offer AUTH PLAIN and LOGIN")
    p.add_argument("--user", default="nadawca")
    p.add_argument("--password", default="Tajne-Hasło-1")
    p.add_argument("--maildir")
    p.add_argument("--silence", type=float, default=8.0, help="seconds a cisza recipient waits")
    return p.parse_args()


class Recorder:
    def __init__(self, maildir):
        self.maildir = maildir
        self.count = 0
        os.makedirs(maildir, exist_ok=True)

    def _write(self, name, data):
        tmp = os.path.join(self.maildir, "." + name + ".tmp")
        with open(tmp, "wb") as f:
            f.write(data)
        os.replace(tmp, os.path.join(self.maildir, name))

    def event(self, **fields):
        fields["time"] = time.time()
        with open(os.path.join(self.maildir, "events.log"), "a", encoding="utf-8") as f:
            f.write(json.dumps(fields) + "\n")

    def message(self, content, info):
        self.count += 1
        stem = "%04d" % self.count
        self._write(stem + ".json", json.dumps(info).encode("utf-8"))
        self._write(stem + ".eml", content)


class Handler:
    def __init__(self, recorder, args):
        self.recorder = recorder
        self.args = args
        self.attempts = {}

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        local = address.split("@")[0].lower()
        self.recorder.event(event="rcpt", address=address)
        if local.startswith("nieistnieje"):
            return "550 5.1.1 <%s>: Recipient address rejected: User unknown" % address
        if local.startswith("zajety"):
            return "451 4.3.0 Mailbox busy, try again later"
        m = re.match(r"odrzuc(\d+)", local)
        if m:
            n = self.attempts.get(address, 0) + 1
            self.attempts[address] = n
            if n <= int(m.group(1)):
                return "451 4.7.1 Greylisted, try again later"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        info = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "tls": self.args.mode == "implicit" or session.ssl is not None,
            "auth": session.auth_data.login.decode("utf-8") if isinstance(session.auth_data, LoginPassword) else None,
        }
        self.recorder.message(envelope.original_content or envelope.content, info)
        if any(r.split("@")[0].lower().startswith("cisza") for r in envelope.rcpt_tos):
            await asyncio.sleep(self.args.silence)
        return "250 OK queued"


def make_authenticator(recorder, args):
    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login == args.user.encode("utf-8")
              and auth_data.password == args.password.encode("utf-8"))
        recorder.event(event="auth", mechanism=mechanism, ok=ok,
                       tls=args.mode == "implicit" or session.ssl is not None)
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)
    return authenticator


def tls_context(args):
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(args.cert, args.key)
    return ctx


def ready(port):
    print("READY %d" % port, flush=True)


def run_backlog():
    # A queue of length one, filled: further handshakes are dropped and connecting times out.
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(0)
    port = server.getsockname()[1]
    fillers = []
    for _ in range(4):
        c = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        c.setblocking(False)
        try:
            c.connect(("127.0.0.1", port))
        except BlockingIOError:
            pass
        fillers.append(c)
    time.sleep(0.2)
    ready(port)
    threading.Thread(target=lambda: (sys.stdin.buffer.read(), os.kill(os.getpid(), signal.SIGTERM)),
                     daemon=True).start()
    signal.sigwait([signal.SIGTERM, signal.SIGINT])


async def serve(args):
    loop = asyncio.get_running_loop()
    stop = loop.create_future()
    def finish():
        if not stop.done():
            stop.set_result(None)

    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, finish)

    def stdin_readable():
        if not os.read(sys.stdin.fileno(), 4096):
            loop.remove_reader(sys.stdin.fileno())
            finish()

    loop.add_reader(sys.stdin.fileno(), stdin_readable)

    if args.mode == "silent":
        server = await loop.create_server(asyncio.Protocol, "127.0.0.1", 0)
    else:
        recorder = Recorder(args.maildir)
        handler = Handler(recorder, args)
        kwargs = {"hostname": "smtp.test", "auth_require_tls": args.mode == "starttls"}
        if args.auth:
            kwargs["authenticator"] = make_authenticator(recorder, args)
        else:
            kwargs["auth_exclude_mechanism"] = ["LOGIN", "PLAIN"]
        if args.mode == "starttls":
            kwargs["tls_context"] = tls_context(args)
            kwargs["require_starttls"] = args.require_starttls
        server_ssl = tls_context(args) if args.mode == "implicit" else None
        server = await loop.create_server(lambda: SMTP(handler, loop=loop, **kwargs),
                                          "127.0.0.1", 0, ssl=server_ssl)
    ready(server.sockets[0].getsockname()[1])
    await stop
    server.close()


def main():
    args = parse_args()
    if args.mode == "backlog":
        signal.pthread_sigmask(signal.SIG_BLOCK, [signal.SIGTERM, signal.SIGINT])
        run_backlog()
        return
    asyncio.run(serve(args))


if __name__ == "__main__":
    sys.exit(main())
