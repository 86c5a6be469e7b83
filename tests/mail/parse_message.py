#!/usr/bin/python3
"""Reads one message with Python's email package (an independent parser) and prints JSON:
subject, header names and decoded values, the text and HTML bodies, every attachment or
inline file with its SHA-256, and the defects the parser found."""

import email
import hashlib
import json
import sys
from email import policy


def main():
    with open(sys.argv[1], "rb") as f:
        raw = f.read()
    msg = email.message_from_bytes(raw, policy=policy.default)
    out = {
        "subject": str(msg["subject"]) if msg["subject"] is not None else None,
        "headers": [[k, str(v)] for k, v in msg.items()],
        "content_type": msg.get_content_type(),
        "text": None,
        "html": None,
        "files": [],
        "defects": [type(d).__name__ for d in msg.defects],
        "to": [],
        "cc": [],
    }
    date = msg["date"]
    out["date"] = date.datetime.isoformat() if date is not None and getattr(date, "datetime", None) else None
    for name in ("to", "cc"):
        if msg[name] is not None:
            out[name] = [[a.display_name, a.addr_spec] for a in msg[name].addresses]
    for part in msg.walk():
        out["defects"] += [type(d).__name__ for d in part.defects]
        if part.is_multipart():
            continue
        disposition = part.get_content_disposition()
        ctype = part.get_content_type()
        if disposition in ("attachment", "inline") and part.get_filename():
            data = part.get_payload(decode=True) or b""
            out["files"].append({
                "filename": part.get_filename(),
                "content_type": ctype,
                "disposition": disposition,
                "content_id": part.get("Content-ID"),
                "sha256": hashlib.sha256(data).hexdigest(),
                "size": len(data),
            })
        elif ctype == "text/plain" and out["text"] is None:
            out["text"] = part.get_content()
        elif ctype == "text/html" and out["html"] is None:
            out["html"] = part.get_content()
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
