#!/usr/bin/env python3
"""Opens pages of a site in headless chromium at a given window size, as a
phone or a desktop shows them, through the browser's DevTools protocol
(Python's own modules only: a WebSocket client of a few lines).

    site_viewport.py CHROMIUM PROFILE WIDTH HEIGHT MOBILE DARK URL [PNG]...

MOBILE and DARK are 0 or 1. For each URL (followed by the PNG to save a
screenshot to, or "-" for none) prints one JSON line: the page's width
(document.scrollWidth), the window's width, and every element wider than
the window that is not inside a scrolling box of its own.
"""

import base64
import json
import os
import re
import socket
import struct
import subprocess
import sys
import time

MEASURE = r"""
(() => {
  const width = document.documentElement.clientWidth;
  const wide = [];
  for (const element of document.body.querySelectorAll("*")) {
    const box = element.getBoundingClientRect();
    if (box.right <= width + 0.5) continue;
    let inside = false;
    for (let up = element.parentElement; up; up = up.parentElement) {
      const style = getComputedStyle(up);
      if (style.overflowX === "auto" || style.overflowX === "scroll" || style.overflowX === "hidden") {
        inside = true;
        break;
      }
    }
    if (!inside) wide.push(element.tagName.toLowerCase() + "." + element.className + " " + Math.round(box.right));
  }
  return JSON.stringify({scroll_width: document.documentElement.scrollWidth, width: width,
                         wide: wide.slice(0, 10)});
})()
"""


class DevTools:
    def __init__(self, url):
        match = re.match(r"ws://([^:/]+):(\d+)(/.*)", url)
        self.sock = socket.create_connection((match.group(1), int(match.group(2))), timeout=60)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {match.group(3)} HTTP/1.1\r\nHost: {match.group(1)}:{match.group(2)}\r\n"
                           f"Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        answer = b""
        while b"\r\n\r\n" not in answer:
            answer += self.sock.recv(4096)
        self.rest = answer.split(b"\r\n\r\n", 1)[1]
        self.next_id = 0
        self.events = []

    def _read(self, count):
        while len(self.rest) < count:
            chunk = self.sock.recv(1 << 20)
            if not chunk:
                raise EOFError("the browser closed the connection")
            self.rest += chunk
        data, self.rest = self.rest[:count], self.rest[count:]
        return data

    def _frame(self):
        message = b""
        while True:
            first, second = self._read(2)
            length = second & 0x7F
            if length == 126:
                length = struct.unpack(">H", self._read(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self._read(8))[0]
            message += self._read(length)
            if first & 0x80:
                return message

    def send(self, method, **params):
        self.next_id += 1
        payload = json.dumps({"id": self.next_id, "method": method, "params": params}).encode()
        header = bytes([0x81])
        if len(payload) < 126:
            header += bytes([0x80 | len(payload)])
        elif len(payload) < 1 << 16:
            header += bytes([0x80 | 126]) + struct.pack(">H", len(payload))
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", len(payload))
        mask = os.urandom(4)
        self.sock.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))
        while True:
            reply = json.loads(self._frame())
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(method + ": " + json.dumps(reply["error"]))
                return reply.get("result", {})
            self.events.append(reply)

    def wait_for(self, method, seconds=30):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            for index, event in enumerate(self.events):
                if event.get("method") == method:
                    del self.events[: index + 1]
                    return event
            self.events.append(json.loads(self._frame()))
        raise TimeoutError(method)


def main():
    chromium, profile, width, height, mobile, dark = sys.argv[1:7]
    pages = sys.argv[7:]
    browser = subprocess.Popen(
        [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--hide-scrollbars",
         "--remote-debugging-port=0", "--user-data-dir=" + profile, "about:blank"],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        for line in browser.stderr:
            if line.startswith("DevTools listening on "):
                address = line.split(" ", 3)[3].strip()
                break
        else:
            raise RuntimeError("the browser gave no DevTools address")
        port = re.match(r"ws://[^:/]+:(\d+)/", address).group(1)
        import urllib.request
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list") as listing:
            target = next(t for t in json.load(listing) if t["type"] == "page")
        tools = DevTools(target["webSocketDebuggerUrl"])
        tools.send("Page.enable")
        tools.send("Emulation.setDeviceMetricsOverride", width=int(width), height=int(height),
                   deviceScaleFactor=1, mobile=mobile == "1")
        tools.send("Emulation.setEmulatedMedia", media="screen",
                   features=[{"name": "prefers-color-scheme", "value": "dark" if dark == "1" else "light"}])
        for url, png in zip(pages[0::2], pages[1::2]):
            tools.send("Page.navigate", url=url)
            tools.wait_for("Page.loadEventFired")
            measured = json.loads(tools.send("Runtime.evaluate", expression=MEASURE, returnByValue=True)
                                  ["result"]["value"])
            if png != "-":
                shot = tools.send("Page.captureScreenshot", format="png")
                with open(png, "wb") as out:
                    out.write(base64.b64decode(shot["data"]))
            measured["url"] = url
            print(json.dumps(measured, ensure_ascii=False), flush=True)
    finally:
        browser.kill()
        browser.wait()


if __name__ == "__main__":
    main()
