#!/usr/bin/env python3
"""Small NTP peers for the relay's end-to-end tests and benchmarks.

  ask   TARGET --from ADDR[,ADDR...] [--first-byte B[,B...]] [--timeout S] [--sent-file F]
        One client request from each source address, all sent back to back, then waits for
        the answers (the first bytes are taken in turn). Prints one line per client:
          answered FROM:PORT rtt_ms=R offset_ms=O stratum=S refid=ID originate=own|other bytes=HEX
          unanswered FROM:PORT
        Exits 0 when every client was answered, 1 otherwise. With --sent-file, writes that
        file once every request is out (so that a test can act while the clients wait).
  forge TARGET --from ADDR:PORT[,ADDR:PORT...]
        From each source, one 48-byte datagram shaped like a server's reply, recognisable by
        its reference id "FAKE" and its timestamps a year in the past.
  rtt   TARGET --from ADDR --count N [--timeout S]
        N requests one after the other; prints each round trip and their median, in ms.
  rtt-paced DIRECT RELAY --from ADDR --count N --gap S [--timeout S]
        N rounds, each one request to DIRECT, then one to RELAY, the RELAY requests at least
        S seconds apart (a relay that is polite to its upstream server answers only so many);
        so both paths are measured side by side under the same load of the machine. Prints
        "PATH rtt_ms=R", "PATH unanswered" or "PATH foreign" (an answer without the client's
        own transmit timestamp as its originate timestamp, left out of the figures) per
        request, then per path "PATH asked=N answered=A foreign=F median_ms=M max_ms=X".
        Exits 0 when every request was answered with its own timestamp, 1 otherwise.
  flood TARGET --from ADDR[,ADDR...] --rate R --seconds S
        [--then-ask ADDR [--ask-gap S] [--timeout S]] [--done-file F]
        R datagrams a second for S seconds (never more than R*S, and never past S+2 s), from
        several ports of each source address: short (1-47 bytes), long (49-1500 bytes) and
        48-byte requests (first byte 0x23, 0xE3, 0x1B or 0xDB). Prints what it sent and how
        many answers came back; SIGTERM ends it early, with that report. With --then-ask, a
        client on ADDR asks --ask-gap s (default 0) after the flood's last datagram (first
        byte 0xE3, as ntpdig on an unsynchronised host) and waits up to --timeout s (default
        5) for its answer; then a line "then gap_ms=G last_sent_ns=N" follows with what `ask`
        prints (G from the flood's last datagram to the request, N that datagram's time.time_ns
        reading), and the flood exits 1 when the client is not answered. With --done-file, writes
        that file as soon as the last datagram has left (so that a caller can measure what
        happens right after the flood while the client still waits).
  hold  PORT
        Holds UDP 0.0.0.0:PORT (prints "held") until ended.
  serve ADDRESS:PORT [--hold S] [--release FILE] [--shift S]
        A server behind a slow link: answers every request of at least 48 bytes S seconds
        after it arrived, with its Receive and Transmit Timestamps both taken as the answer
        leaves, so that the whole hold counts as round trip. With --release, a slow server
        instead: it holds every request until FILE exists, and its Receive Timestamp is the
        request's arrival, so that the hold is its own and no part of the round trip. With
        --shift, a server whose clock is S seconds (may be negative or fractional) ahead of
        this host's: its Reference, Receive and Transmit Timestamps carry the shift, so that
        a client sees this host's clock S seconds behind and wants to set it S seconds on.
        Prints "serving", then "received ADDR:PORT" per request and "answered ADDR:PORT
        hold_ms=H" per answer, H being the hold it really applied.

TARGET is ADDRESS:PORT. Timestamps are NTP's: seconds since 1900 and a 32-bit fraction.
"""
import argparse
import os
import random
import select
import signal
import socket
import statistics
import struct
import sys
import time

NTP_EPOCH_OFFSET = 2208988800  # seconds from 1900-01-01 to 1970-01-01
PACKET = 48


def ntp_now():
    """The current time as a 64-bit NTP timestamp (an int)."""
    ns = time.time_ns()
    seconds, rest = divmod(ns, 1_000_000_000)
    return ((seconds + NTP_EPOCH_OFFSET) << 32) | (rest * (1 << 32) // 1_000_000_000)


def ntp_to_seconds(stamp):
    return (stamp >> 32) - NTP_EPOCH_OFFSET + (stamp & 0xFFFFFFFF) / (1 << 32)


def target(text):
    address, port = text.rsplit(":", 1)
    return address, int(port)


def request(first_byte, transmit):
    """A client request: first byte, zeros, the transmit timestamp in bytes 40-47."""
    return bytes([first_byte]) + bytes(39) + struct.pack("!Q", transmit)


def bound_socket(address, port=0):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind((address, port))
    return s


class Client:
    """One waiting client: its socket and the transmit timestamp it sent."""

    def __init__(self, source, first_byte):
        self.sock = bound_socket(source)
        self.first_byte = first_byte
        # Like real clients, a transmit timestamp of the current time whose low bits are
        # random: each client's own, so that a copy meant for another is recognised.
        self.transmit = (ntp_now() & ~0xFFFF) | random.getrandbits(16)
        self.t1 = self.t4 = None
        self.reply = None

    def send(self, to):
        self.t1 = time.time_ns()
        self.sock.sendto(request(self.first_byte, self.transmit), to)

    def describe(self):
        address, port = self.sock.getsockname()
        if self.reply is None:
            return f"unanswered {address}:{port}"
        r = self.reply
        stratum = r[1] if len(r) > 1 else -1
        refid = r[12:16].decode("latin-1") if stratum in (0, 1) else socket.inet_ntoa(r[12:16])
        originate = "own" if len(r) >= PACKET and struct.unpack("!Q", r[24:32])[0] == self.transmit else "other"
        offset = "nan"
        if len(r) >= PACKET:
            t2 = ntp_to_seconds(struct.unpack("!Q", r[32:40])[0])
            t3 = ntp_to_seconds(struct.unpack("!Q", r[40:48])[0])
            t1, t4 = self.t1 / 1e9, self.t4 / 1e9
            offset = f"{((t2 - t1) + (t3 - t4)) / 2 * 1000:+.3f}"
        rtt = (self.t4 - self.t1) / 1e6
        return (f"answered {address}:{port} rtt_ms={rtt:.3f} offset_ms={offset} stratum={stratum} "
                f"refid={refid} originate={originate} bytes={r.hex()}")


def wait_replies(clients, timeout):
    """Takes the first datagram each client receives, until all have one or time is up."""
    deadline = time.monotonic() + timeout
    waiting = {c.sock: c for c in clients}
    while waiting:
        left = deadline - time.monotonic()
        if left <= 0:
            break
        readable, _, _ = select.select(list(waiting), [], [], left)
        for s in readable:
            data = s.recv(2048)
            c = waiting.pop(s)
            c.t4 = time.time_ns()
            c.reply = data


def ask(args):
    to = target(args.target)
    sources = args.sources.split(",")
    firsts = [int(v, 0) for v in args.first_byte.split(",")]
    clients = [Client(source, firsts[i % len(firsts)]) for i, source in enumerate(sources)]
    for c in clients:
        c.send(to)
    if args.sent_file:
        with open(args.sent_file, "w") as f:
            f.write("sent\n")
    wait_replies(clients, args.timeout)
    for c in clients:
        print(c.describe(), flush=True)
    return 0 if all(c.reply is not None for c in clients) else 1


def forge(args):
    year_ago = ntp_now() - (365 * 86400 << 32)
    stamp = struct.pack("!Q", year_ago)
    datagram = (bytes([0x24, 1, 6, 0xEC]) + bytes(8) + b"FAKE" + stamp * 4)
    assert len(datagram) == PACKET
    for source in args.sources.split(","):
        address, port = target(source)
        with bound_socket(address, port) as s:
            s.sendto(datagram, target(args.target))
        print(f"forged {address}:{port} bytes={datagram.hex()}")
    return 0


def rtt(args):
    to = target(args.target)
    times = []
    for _ in range(args.count):
        c = Client(args.source, 0x23)
        c.send(to)
        wait_replies([c], args.timeout)
        c.sock.close()
        if c.reply is None:
            print("rtt lost")
            continue
        times.append((c.t4 - c.t1) / 1e6)
        print(f"rtt {times[-1]:.3f}")
    if not times:
        print("median none")
        return 1
    print(f"median {statistics.median(times):.3f} answered {len(times)} of {args.count}")
    return 0


def rtt_paced(args):
    paths = (("direct", target(args.direct)), ("relay", target(args.relay)))
    times = {name: [] for name, _ in paths}
    missing = {name: 0 for name, _ in paths}
    foreign = {name: 0 for name, _ in paths}
    last_relay = None  # monotonic time of the latest request to the relay
    for _ in range(args.count):
        for name, to in paths:
            if name == "relay" and last_relay is not None:
                time.sleep(max(0.0, last_relay + args.gap - time.monotonic()))
            if name == "relay":
                last_relay = time.monotonic()
            c = Client(args.source, 0x23)
            c.send(to)
            wait_replies([c], args.timeout)
            c.sock.close()
            if c.reply is None:
                missing[name] += 1
                print(f"{name} unanswered", flush=True)
            elif len(c.reply) < PACKET or struct.unpack("!Q", c.reply[24:32])[0] != c.transmit:
                foreign[name] += 1
                print(f"{name} foreign", flush=True)
            else:
                times[name].append((c.t4 - c.t1) / 1e6)
                print(f"{name} rtt_ms={times[name][-1]:.3f}", flush=True)
    for name, _ in paths:
        t = times[name]
        figures = f"median_ms={statistics.median(t):.3f} max_ms={max(t):.3f}" if t else \
            "median_ms=nan max_ms=nan"
        print(f"{name} asked={args.count} answered={len(t)} foreign={foreign[name]} {figures}")
    return 0 if not any(missing.values()) and not any(foreign.values()) else 1


class FloodMix:
    """The flood's datagrams, from a pool made once: a third short, a third long (up to an
    Ethernet frame's payload and a little beyond), a third 48-byte requests of each first
    byte a client might send, of which only 0x23 and 0xE3 are version-4 client requests."""

    KINDS = ("short", "long", "0x23", "0xE3", "0x1B", "0xDB")

    def __init__(self, size=3000):
        rng = random.Random(123)
        self.pool = []
        for i in range(size):
            kind = i % 3
            if kind == 0:
                data = bytes([rng.choice((0x23, 0xE3, rng.randrange(256)))]) + \
                    rng.randbytes(rng.randint(1, 47) - 1)
                self.pool.append(("short", data))
            elif kind == 1:
                data = bytes([rng.choice((0x23, 0xE3, rng.randrange(256)))]) + \
                    rng.randbytes(rng.randint(49, 1500) - 1)
                self.pool.append(("long", data))
            else:
                first = rng.choice((0x23, 0xE3, 0x1B, 0xDB))
                self.pool.append((f"0x{first:02X}", request(first, rng.getrandbits(64))))


def flood(args):
    to = target(args.target)
    sources = args.sources.split(",")
    per_source = 4
    mix = FloodMix()
    limit = args.rate * args.seconds
    sent = {k: 0 for k in FloodMix.KINDS}
    failed = answers = 0

    def open_sockets():
        socks = []
        for source in sources:
            for _ in range(per_source):
                s = bound_socket(source)
                s.setblocking(False)
                socks.append(s)
        return socks

    def drain(socks):
        nonlocal answers
        for s in socks:
            while True:
                try:
                    s.recv(2048)
                    answers += 1
                except (BlockingIOError, InterruptedError):
                    break

    socks = open_sockets()
    start = time.monotonic()
    hard_stop = start + args.seconds + 2
    renewed = start
    total = 0
    stopped = []  # SIGTERM ends the flood early, with its report
    signal.signal(signal.SIGTERM, lambda *_: stopped.append(True))
    while total < limit and not stopped:
        now = time.monotonic()
        if now >= hard_stop:
            break
        # A fresh set of ports every second: the relay sees many senders, not a few.
        if now - renewed >= 1:
            drain(socks)
            for s in socks:
                s.close()
            socks = open_sockets()
            renewed = now
        due = min(limit, int((now - start) * args.rate) + 1)
        while total < due:
            kind, data = mix.pool[total % len(mix.pool)]
            try:
                socks[total % len(socks)].sendto(data, to)
                sent[kind] += 1
            except OSError:
                failed += 1
            total += 1
        drain(socks)
        time.sleep(0.005)
    last_sent = time.time_ns()
    elapsed = time.monotonic() - start
    if args.done_file:
        with open(args.done_file, "w") as f:
            f.write(f"{last_sent}\n")
    asker = None
    if args.then_ask:
        time.sleep(args.ask_gap)
        asker = Client(args.then_ask, 0xE3)
        asker.send(to)
        wait_replies([asker], args.timeout)
    # Answers still on their way.
    time.sleep(0.5)
    drain(socks)
    parts = " ".join(f"{k}={v}" for k, v in sent.items())
    print(f"flood sent={sum(sent.values())} failed={failed} seconds={elapsed:.1f} {parts} "
          f"answers={answers}")
    if asker is None:
        return 0
    print(f"then gap_ms={(asker.t1 - last_sent) / 1e6:.3f} last_sent_ns={last_sent} "
          f"{asker.describe()}")
    return 0 if asker.reply is not None else 1


def hold(args):
    s = bound_socket("0.0.0.0", args.port)
    print("held", flush=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    while True:
        s.recv(2048)


def serve(args):
    s = bound_socket(*target(args.address))
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    print("serving", flush=True)
    pending = []  # (due on the monotonic clock, sender, request's transmit, received ns)

    def due(entry):
        if args.release:
            return os.path.exists(args.release)
        return entry[0] <= time.monotonic()

    shift_ns = round(args.shift * 1_000_000_000)

    def stamp(ns):
        seconds, rest = divmod(ns + shift_ns, 1_000_000_000)
        return struct.pack("!Q", ((seconds + NTP_EPOCH_OFFSET) << 32) |
                           (rest * (1 << 32) // 1_000_000_000))

    while True:
        if not pending:
            timeout = None
        elif args.release:
            timeout = 0.01  # looks for the file
        else:
            timeout = max(0.0, pending[0][0] - time.monotonic())
        readable, _, _ = select.select([s], [], [], timeout)
        if readable:
            data, sender = s.recvfrom(2048)
            received = time.time_ns()
            if len(data) >= PACKET:
                pending.append((time.monotonic() + args.hold, sender, data[40:48], received))
                print(f"received {sender[0]}:{sender[1]}", flush=True)
        while pending and due(pending[0]):
            _, sender, transmit, received = pending.pop(0)
            now_ns = time.time_ns()
            receive = stamp(received if args.release else now_ns)
            # LI 0, version 4, server; stratum 2, poll 6, precision 2^-20; the reference id
            # an address; reference = transmit = now; originate = the request's.
            reply = (bytes([0x24, 2, 6, 0xEC]) + bytes(8) + bytes([192, 0, 2, 1]) +
                     stamp(now_ns) + transmit + receive + stamp(now_ns))
            s.sendto(reply, sender)
            print(f"answered {sender[0]}:{sender[1]} hold_ms={(now_ns - received) / 1e6:.3f}",
                  flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("ask")
    p.add_argument("target")
    p.add_argument("--from", dest="sources", required=True)
    p.add_argument("--first-byte", default="0x23")
    p.add_argument("--timeout", type=float, default=10)
    p.add_argument("--sent-file")
    p.set_defaults(run=ask)
    p = sub.add_parser("forge")
    p.add_argument("target")
    p.add_argument("--from", dest="sources", required=True)
    p.set_defaults(run=forge)
    p = sub.add_parser("rtt")
    p.add_argument("target")
    p.add_argument("--from", dest="source", required=True)
    p.add_argument("--count", type=int, default=20)
    p.add_argument("--timeout", type=float, default=6)
    p.set_defaults(run=rtt)
    p = sub.add_parser("rtt-paced")
    p.add_argument("direct")
    p.add_argument("relay")
    p.add_argument("--from", dest="source", required=True)
    p.add_argument("--count", type=int, default=20)
    p.add_argument("--gap", type=float, default=2.1)
    p.add_argument("--timeout", type=float, default=2)
    p.set_defaults(run=rtt_paced)
    p = sub.add_parser("flood")
    p.add_argument("target")
    p.add_argument("--from", dest="sources", required=True)
    p.add_argument("--rate", type=int, default=10000)
    p.add_argument("--seconds", type=int, default=30)
    p.add_argument("--then-ask")
    p.add_argument("--ask-gap", type=float, default=0)
    p.add_argument("--timeout", type=float, default=5)
    p.add_argument("--done-file")
    p.set_defaults(run=flood)
    p = sub.add_parser("hold")
    p.add_argument("port", type=int)
    p.set_defaults(run=hold)
    p = sub.add_parser("serve")
    p.add_argument("address")
    p.add_argument("--hold", type=float, default=0.3)
    p.add_argument("--release")
    p.add_argument("--shift", type=float, default=0)
    p.set_defaults(run=serve)
    args = parser.parse_args()
    return args.run(args)


if __name__ == "__main__":
    sys.exit(main())
