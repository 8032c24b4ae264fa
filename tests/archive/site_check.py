#!/usr/bin/env python3
"""Checks the links of a site that orben-archive html wrote.

    site_check.py SITE

Reads every page (.html) of SITE with Python's own HTML parser and prints
one JSON object: the pages, the links that lead nowhere (a missing file, or
a #fragment that names no id of its page), the links that leave the site
(an absolute path, a scheme) and, for every page, the fewest links that lead
to it from index.html (missing when none does). Links are followed as a
browser opened on file:// follows them: relative to the page, without its
?query.
"""

import html.parser
import json
import os
import posixpath
import sys
import urllib.parse
from collections import deque


class PageLinks(html.parser.HTMLParser):
    """The links (href, src) and the ids of one page."""

    LINKING = {"a": "href", "link": "href", "script": "src", "img": "src", "form": "action"}

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.links = []
        self.ids = set()

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if attrs.get("id"):
            self.ids.add(attrs["id"])
        name = self.LINKING.get(tag)
        if name and attrs.get(name) is not None:
            self.links.append(attrs[name])


def read_pages(site):
    pages = {}
    for folder, _, files in os.walk(site):
        for name in files:
            if not name.endswith(".html"):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, site).replace(os.sep, "/")
            parser = PageLinks()
            with open(path, encoding="utf-8") as page:
                parser.feed(page.read())
            pages[relative] = parser
    return pages


def main():
    site = sys.argv[1]
    pages = read_pages(site)
    broken, external = [], []
    targets = {}
    for page, parsed in sorted(pages.items()):
        targets[page] = set()
        for link in parsed.links:
            parts = urllib.parse.urlsplit(link)
            if parts.scheme or parts.netloc or parts.path.startswith("/"):
                external.append(page + " -> " + link)
                continue
            path = urllib.parse.unquote(parts.path)
            target = posixpath.normpath(posixpath.join(posixpath.dirname(page), path)) if path else page
            if target.startswith("../") or not os.path.isfile(os.path.join(site, target)):
                broken.append(page + " -> " + link)
                continue
            if parts.fragment and (target not in pages or parts.fragment not in pages[target].ids):
                broken.append(page + " -> " + link)
                continue
            if target in pages:
                targets[page].add(target)
    depth = {}
    if "index.html" in pages:
        depth["index.html"] = 0
        queue = deque(["index.html"])
        while queue:
            page = queue.popleft()
            for target in sorted(targets[page]):
                if target not in depth:
                    depth[target] = depth[page] + 1
                    queue.append(target)
    json.dump({"pages": sorted(pages), "broken": broken, "external": external, "depth": depth},
              sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
