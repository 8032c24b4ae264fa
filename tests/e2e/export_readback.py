#!/usr/bin/env python3
"""Reads an orben export back with Python's own mailbox, email and json
modules and prints what they found as one JSON document (ASCII only):

  {"mbox": [one object per message], "json": the JSON export as parsed}

Every text is decoded strictly: a header word, a body or a JSON document
that is not valid UTF-8 fails the run instead of being repaired.

usage: export_readback.py OUT.mbox OUT.json
"""
import email.header
import email.utils
import json
import mailbox
import re
import sys

# mboxrd: a body line with ">" in front of "From " lost one ">" on writing.
QUOTED_FROM = re.compile(r"^>+From ")


def header_text(value):
    if value is None:
        return None
    text = ""
    for part, charset in email.header.decode_header(value):
        text += part.decode(charset or "ascii", "strict") if isinstance(part, bytes) else part
    return text


def body_lines(message):
    body = message.get_payload(decode=True).decode("utf-8", "strict")
    assert body.endswith("\n"), "a body ends with a line end"
    lines = body[:-1].split("\n")
    return [line[1:] if QUOTED_FROM.match(line) else line for line in lines]


def read_message(message):
    name, address = email.utils.parseaddr(message["From"])
    date = message["Date"]
    return {
        "envelope": message.get_from(),
        "handle": header_text(name),
        "address": address,
        "date": email.utils.parsedate_to_datetime(date).isoformat() if date else None,
        "title": header_text(message["Subject"]),
        "id": message["Message-ID"],
        "in_reply_to": message["In-Reply-To"],
        "references": message["References"],
        "to": message["To"],
        "cc": message["Cc"],
        "board": header_text(message["X-Orben-Board"]),
        "content_type": message["Content-Type"],
        "text": body_lines(message),
    }


def main():
    mbox_path, json_path = sys.argv[1:3]
    messages = [read_message(m) for m in mailbox.mbox(mbox_path, create=False)]
    with open(json_path, "rb") as f:
        document = json.loads(f.read().decode("utf-8", "strict"))
    json.dump({"mbox": messages, "json": document}, sys.stdout, ensure_ascii=True)


main()
