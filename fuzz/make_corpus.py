#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into tests/fuzz/<target>/ and
the dictionaries into fuzz/dict/.

Seeds are made from the sample logs in examples/ and from small settings
files, header templates, console scripts and line-reader call scripts written
here; every file is a
regression case that CTest replays, so each one stays small and quick. The
dictionaries hold the key words the parsers, the settings reader and the
header expansion look for, taken from the string literals of the sources
(converted to CP932, as the compiler does).

Run it again after a parser learns new key words or a target reads its
input anew: the seeds (seed-*) are written afresh, and inputs that once
crashed or that the fuzzer found (crashes-*, hangs-*, found-*) are left
alone.
"""
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parent.parent
EXAMPLES = ROOT / "examples"
SEEDS = ROOT / "tests" / "fuzz"
DICT = ROOT / "fuzz" / "dict"
CUT = b"\n----8<----\n"



def sample_logs():
    """The sample logs and the host menu letter that reads each of them, as
    the one table of them (examples/sample_logs.txt, which the tests read
    too) lists them: (letter, log name) in its order."""
    rows = []
    for line in (EXAMPLES / "sample_logs.txt").read_text(encoding="utf-8").splitlines():
        if not line or line.startswith("#"):
            continue
        name, letter = line.split()
        rows.append((letter, name))
    return rows


SAMPLE_LOGS = sample_logs()


def sjis(text):
    return text.encode("cp932")


def crlf(lines):
    return b"".join(sjis(line) + b"\r\n" for line in lines)


def write(target, name, data):
    folder = SEEDS / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def remove_seeds():
    """Every seed written before, so that a seed renamed or dropped here
    does not stay behind."""
    for seed in SEEDS.glob("*/seed-*"):
        seed.unlink()


def two_bytes(n):
    """A number as a target reads it from two bytes, the low byte first."""
    return bytes([n & 0xFF, n >> 8])


def joined(*parts):
    return CUT.join(parts)


# The host-run seeds: the host letter, the entry to extract (two bytes,
# counted round the entries) and the log. Each sample log extracts another
# entry.
def host_run_seeds():
    for entry, (letter, log) in enumerate(SAMPLE_LOGS):
        write("host_run", f"seed-{letter}-{log}",
              letter.encode() + two_bytes(entry) + (EXAMPLES / log).read_bytes())
    # Numbers at the limits in KTBBS and BaseNote lines.
    write("host_run", "seed-K-limits", b"K" + two_bytes(1) + crlf([
        "  99  CHAT     雑談ボード                        未読なし",
        " 100  OVER     はみ出しボード                    未読なし",
        "Message  #32767 is from: USR00012 みずき",
        "Time: 96/12/24 21:30:05 Sec    99: 雑談ボード",
        "Subj: Re(32768) 題名",
        "本文",
        "",
        "Message  #2147483648 is from: USR00034 ゆうき",
        "Time: 96/12/24 21:31:05 Sec   100: はみ出しボード",
        "Subj: Re(-1) 題名",
        "",
    ]))
    write("host_run", "seed-B-limits", b"B" + two_bytes(1) + crlf([
        "0099: CHAT     雑談ボード",
        "Basenote Info #32767 is from: USR00012 みずき",
        "Time: 96/12/20 21:00:00 Category 99:CHAT 32767:1 題名",
        "本文",
        "",
        "Message  #0371 is from: USR00034 ゆうき",
        "Time: 96/12/21 08:15:00 Category 99:CHAT 32767:371",
        "Subj: 返事",
        "",
    ]))


# The settings seeds: the log argument, the options argument, orben.cfg.
SETTINGS_FILES = {
    "sample": ("TEST.LOG", "270", (EXAMPLES / "orben.cfg").read_bytes().replace(b"./", b"")),
    "named-keys": ("HOBBY01.TXT", "", crlf([
        "SET MAIL=MAIL",
        "SET MAIL(HOBBY)=HMAIL",
        "SET HEADER(HOB)=【$t】$h さん $m$n $i $$ $x",
        "set user(hobby01)=ななし",
        "Set Edit= vz",
        "SET EDIT =x",
        "SET HEADER=" + "あ" * 50,
        "SET TMP=" + "t" * 70,
        "SETXORBEN=511",
    ])),
    "empty-options": ("log.txt", "128", crlf(["SET ORBEN=", "SET UPEXT=.TX", "SET BGLOADER=bg"])),
    "odd-values": ("X.LOG", "9999", crlf([
        "SET ORBEN=$1FF",
        "SET UPEXT=TEXT",
        "SET TMP=nodir_",
        "SET UPT=",
        "SET BOSS=boss",
        "SET BOSSOPT=-x",
        "SET VIEW=less",
        "SET BGLOADER=bg",
        "SET BGNAME=name",
        "SET BGOPT=-q",
        "SET ORBEN=512",
        "SET ORBEN= -1",
        "SET ORBEN=abc",
    ]) + b"SET ORBEN=31\x1aSET USER=after the end\r\n"),
    "no-line-ends": ("A.B.C", "+511", b"SET USER=\x81\rSET LOG=logs\nSET CUT=cut\rSET"),
}


def settings_seeds():
    for name, (log, options, cfg) in SETTINGS_FILES.items():
        write("settings", f"seed-{name}", joined(log.encode(), options.encode(), cfg))


# The header seeds: template, title, handle, address and the number.
HEADERS = {
    "default": ("【『 $t 』by $h さんに対して】", "今日の天気", "みずき", "USR00012", "1230"),
    "every-code": ("$t $h $i $m $n $$ $x $", "題名", "ハンドル", "foo@example.jp", "-123456"),
    "long-fields": ("$t$t$t$h$h$h$i$i", "長" * 39, "h" * 78, "a" * 255, "2147483647"),
    "lead-byte-last": ("見出し\x81", "t", "h", "", "0"),
}


def header_seeds():
    for name, fields in HEADERS.items():
        parts = [sjis(f) if not f.endswith("\x81") else sjis(f[:-1]) + b"\x81" for f in fields]
        write("header", f"seed-{name}", joined(*parts))


def script(answers):
    return b"".join(sjis(a) + b"\n" for a in answers)


PROGRAM_CFG = crlf([
    "SET USER=みずき",
    "SET MAIL=MAIL",
    "SET ORBEN=287",
    "SET HEADER=【『 $t 』by $h さんに対して】",
])

# A session that walks every screen: the environment screen, the reader with
# a response, a mail, a cut and the thread list, a moved post, the read
# pointer list and the free entry, a new post and a new mail.
def walk(letter):
    return script([
        "", "!", "", letter,
        "r", "", "w", "", "m", "", "c", "", "i", "", "1", "o", "1", "続き", "", "", "b", "s", "q",
        "s", "1",
        "s", "0", "96/12/01 00:00:00",
        "w", "1", "新しい話題", "", "",
        "w", "0", "USR00099", "こんにちは", "", "",
        "q", "q",
    ])


def program_seeds():
    for letter, log in SAMPLE_LOGS:
        write("program", f"seed-{letter}-{log}",
              joined((EXAMPLES / log).read_bytes(), PROGRAM_CFG, walk(letter)))
    # The script ends at the title screen; no settings file at all.
    write("program", "seed-no-settings", joined((EXAMPLES / "ktcbbs.log").read_bytes(), b"", b""))
    # Posts turned down, a CUT directory that does not exist, an UpText edit
    # with no editor, and a host letter that is no host.
    write("program", "seed-cancelled", joined(
        (EXAMPLES / "ktbbs.log").read_bytes(),
        crlf(["SET CUT=nodir_", "SET TMP=nodir_", "SET ORBEN=0"]),
        script(["", "x", "#", "k", "#", "r", "w", "n", "w", "", "題名", "n", "c"])))


# The line-reader seeds: a call script (its first byte the way of reading,
# its second the small buffer's size less one, then one byte per call), the
# cut line, and the bytes.
def next_call(pick):  # max 0, 1, 2, 5, 64, 255, 4096, 5000
    return bytes([pick * 4])


def skip_call(pick):  # n = pick - 1, all lines for 7
    return bytes([pick * 4 + 2])


REWIND = bytes([3])
SKIP_ALL = skip_call(7)


# The ways of reading (the script's first byte): the line-end mode by w % 3,
# the scanner by w / 3 % 2, memory or a file through the small or the large
# buffer by w / 6.
WAYS = 18
READS = ["memory", "small-buffer", "large-buffer"]
LINE_ENDS = ["cr", "cr-or-lf", "log"]


def way_name(way):
    scanner = "avx2" if way // 3 % 2 == 0 else "sse2"
    return f"{READS[way // 6]}-{scanner}-{LINE_ENDS[way % 3]}"


# The scripted seeds: the small buffer's size less one, the calls, the bytes.
LINE_READER_SCRIPTS = {
    "every-end": (
        bytes([15]) + next_call(5) + skip_call(2) + next_call(2) + REWIND + skip_call(6) + next_call(0),
        b"".join(b"x" * n + end for n in range(70) for end in (b"\r", b"\n", b"\r\n", b"\n\r", b"\r\r\n"))),
    "end-of-file-mark": (bytes([7]) + next_call(1) + skip_call(3), b"a\r\nb\r\x1a\nc\r\n"),
    "long-lines": (
        bytes([63]) + next_call(5) + next_call(7) + skip_call(2) + next_call(6),
        b"x" * 300 + b"\r\n" + b"y" * 70 + b"\n" + b"z" * 5000 + b"\r"),
    "converted-log": (
        bytes([0]) + next_call(3) + REWIND + SKIP_ALL + next_call(5),
        crlf(["変換されたログ"]).replace(b"\r\n", b"\n") + crlf(["次の行", "", "最後"])),
    "cr-at-buffer-end": (bytes([7]) + next_call(5) * 3 + skip_call(1), b"1234567\r\nabcdef\r\r\nz"),
    "many-lines": (
        bytes([255]) + next_call(2) + skip_call(6) * 3 + next_call(4) + SKIP_ALL,
        b"".join(b"a" * (i % 4) + (b"\r\n", b"\r", b"\n")[i % 3] for i in range(1500))),
}


def line_reader_seeds():
    # Without a script the length of the input chooses the way.
    write("line_reader", "seed-ktbbs", (EXAMPLES / "ktbbs.log").read_bytes()[:3000])
    # Every scripted seed in three ways, one for each line-end mode, and
    # every way in some seed.
    for i, (name, (script, data)) in enumerate(LINE_READER_SCRIPTS.items()):
        for way in range(3 * i, 3 * i + 3):
            write("line_reader", f"seed-{name}-{way_name(way % WAYS)}",
                  joined(bytes([way % WAYS]) + script, data))


# The append seeds: the UpText's old bytes, the post and the mode bytes: the
# mode (bit 0: no UpText yet; bits 1-2: the rollback's truncation, write or
# flush fails) and the failure of the run (two bytes), counted round the
# post's cases: a write failure after 0 to len(post) + 2 bytes, the
# truncation failing, the flush failing.
EARLIER = crlf(["ew", "1", "前回の書き込み", "y", "本文です。", ".", "S"])
POST = crlf(["er", "1", "1001", "y", "【『 今年の漢字 』by みずき さんに対して】", "了解です。", ".", "S"])
HALF = crlf(["er", "1", "1002"]) + sjis("途中で切れた行")
APPENDS = {
    "plain": (EARLIER, POST, b"\x00"),
    "eof-byte": (EARLIER + b"\x1a", POST, b"\x00"),
    "eof-and-long-tail": (EARLIER + b"\x1a" + b"t" * 100, crlf(["x"]), b"\x00"),
    "eof-too-far-back": (b"\x1a" + EARLIER * 4, POST, b"\x00"),
    "no-uptext": (b"", POST, b"\x01"),
    "empty-post": (EARLIER + b"\x1a", b"", b"\x00"),
    "rollback-truncation-fails": (EARLIER + b"\x1atail", POST, b"\x02"),
    "rollback-write-fails": (EARLIER + b"\x1atail", POST, b"\x04"),
    "rollback-flush-fails": (EARLIER, POST, b"\x06"),
    # An earlier append cut short inside a line: the post goes on a line of its own.
    "cut-line": (EARLIER + HALF, POST, b"\x00"),
    "eof-after-cut-line": (EARLIER + HALF + b"\x1a" + b"t" * 20, POST, b"\x00"),
    "cut-line-empty-post": (EARLIER + HALF, b"", b"\x00"),
    "cut-line-rollback-write-fails": (EARLIER + HALF + b"\x1atail", POST, b"\x04"),
}


def append_cases(post):
    """Some failures of each kind: at the first byte, half way, none (the
    whole post fits), the truncation, the flush."""
    offsets = len(post) + 3
    return {"write-fails-at-once": 0, "write-fails-half-way": offsets // 2, "whole": offsets - 1,
            "truncation-fails": offsets, "flush-fails": offsets + 1}


def append_seeds():
    for name, (old, post, mode) in APPENDS.items():
        for case, pick in append_cases(post).items():
            write("append", f"seed-{name}-{case}", joined(old, post, mode + two_bytes(pick)))


# The hand-over seeds: the file handed over (CP932), what the editor left,
# and the mode bytes: the mode (bit 0: the byte console; bits 1-7: the line
# changed when the editor's part is empty) and what is checked (modulo 3:
# the text functions, a post file, the UpText).
TWINS = b"\xee\xef" + sjis("と") + b"\xfa\x40"
TRICKY = crlf(["数字"]) + b"A" + TWINS + b"\r\n" + sjis("半分") + b"\x96\r\n" + b"x\x80y\r\n" + crlf(["①Ⅱ㈱"])
BOM = b"\xef\xbb\xbf"


def utf8_copy(cp932):
    """The UTF-8 copy the editor gets (Python's cp932 codec, close enough
    for seeds: a byte it cannot read shows as U+FFFD)."""
    lines = cp932.replace(b"\r\n", b"\n").replace(b"\r", b"\n").split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    return b"".join(line.decode("cp932", "replace").encode() + b"\n" for line in lines)


HANDOVERS = {
    "post-utf8": (POST, utf8_copy(POST) + "追記です。\n".encode(), b"\x00"),
    "post-bytes": (POST, POST + sjis("追記です。\n"), b"\x01"),
    "twins-line-changed": (TRICKY, b"", b"\x04"),
    "twins-bytes-changed": (TRICKY, b"", b"\x03"),
    "marks": (POST, BOM + utf8_copy(POST) + b"ok\x1a done\n", b"\x00"),
    "marks-bytes": (POST, BOM + POST + b"ok\x1a done\r\n", b"\x01"),
    "long-line": (POST, utf8_copy(POST) + "長い".encode() * 200 + b"\n", b"\x00"),
    "line-ends": (b"cr\rlf\ncrlf\r\n\r\rlast", b"", b"\x06"),
    "shift-jis-editor": (TRICKY, utf8_copy(TRICKY) + sjis("追加\n"), b"\x00"),
    "lines-moved": (EARLIER + POST, utf8_copy(POST) + utf8_copy(EARLIER), b"\x00"),
    "empty": (b"", b"", b"\x00"),
}


HANDOVER_CHECKS = ["text", "post-file", "uptext"]


def handover_seeds():
    for name, (original, left, mode) in HANDOVERS.items():
        for check, checked in enumerate(HANDOVER_CHECKS):
            write("handover", f"seed-{name}-{checked}", joined(original, left, mode + bytes([check])))


# The replacement seeds: the UpText's old bytes, what the editor left, what
# another run does meanwhile and the mode bytes: the mode (bit 0: the byte
# console; 1: no O_TMPFILE; 2: every step after the failing one fails; 3: no
# UpText at first; 4: the other run writes the file anew; 5-7: short writes)
# and the step that fails (two bytes, counted round the steps).
REPLACES = {
    "appended-meanwhile": (EARLIER, utf8_copy(EARLIER) + b"added\n", POST, b"\x00"),
    "bytes-console": (EARLIER, EARLIER + b"added\r\n", POST, b"\x01"),
    "no-tmpfile": (EARLIER, b"added\n" + utf8_copy(EARLIER), b"", b"\x02"),
    "all-fail-after": (EARLIER, utf8_copy(EARLIER) + b"added\n", POST, b"\x04"),
    "no-uptext": (b"", b"new\n", b"", b"\x08"),
    "no-uptext-appended": (b"", b"new\n", POST, b"\x0a"),
    "rewritten-meanwhile": (EARLIER, utf8_copy(EARLIER) + b"added\n", POST, b"\x10"),
    "short-writes": (EARLIER * 3, b"added\n" + utf8_copy(EARLIER * 3), b"", b"\x60"),
    "unchanged": (EARLIER, utf8_copy(EARLIER), POST, b"\x00"),
}


# The steps made to fail: a replacement takes six or seven (a file made,
# written, its mode set, flushed, linked or renamed, closed), with short
# writes one for every piece written.
REPLACE_STEPS = range(7)
REPLACE_SHORT_WRITE_STEPS = [0, 1, 2, 10, 25, 50, 51, 52]
REPLACE_STEPS_OF = {"short-writes": REPLACE_SHORT_WRITE_STEPS, "unchanged": [0]}


def replace_seeds():
    for name, (old, left, meanwhile, mode) in REPLACES.items():
        for step in REPLACE_STEPS_OF.get(name, REPLACE_STEPS):
            write("replace", f"seed-{name}-step-{step}", joined(old, left, meanwhile, mode + two_bytes(step)))


# --- dictionaries -----------------------------------------------------------

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
ESCAPES = {"t": "\t", "r": "\r", "n": "\n", "\\": "\\", '"': '"', "e": "\x1b"}


def literals(paths):
    """The string literals of the sources (not the names of the headers
    they include), as CP932 bytes."""
    found = set()
    for path in paths:
        code = "".join(line for line in path.read_text(encoding="utf-8").splitlines(keepends=True)
                       if not line.startswith("#include"))
        for match in LITERAL.finditer(code):
            text = re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(1)), match.group(1))
            try:
                data = sjis(text)
            except UnicodeEncodeError:
                continue
            if 2 <= len(data) <= 64:
                found.add(data)
    return sorted(found)


def dict_entry(data):
    out = "".join(chr(b) if 0x20 <= b < 0x7F and b not in (0x22, 0x5C) else f"\\x{b:02X}"
                  for b in data)
    return f'"{out}"'


def write_dict(name, tokens):
    DICT.mkdir(parents=True, exist_ok=True)
    body = "".join(dict_entry(t) + "\n" for t in tokens)
    (DICT / f"{name}.dict").write_text(
        "# Key words for afl-fuzz -x (written by fuzz/make_corpus.py)\n" + body)


def dictionaries():
    src = ROOT / "src"
    logs = literals(sorted((src / "parsers").glob("*.cpp")) + [src / "reader" / "article_display.cpp",
                                                                src / "index" / "finishing.cpp"])
    settings = literals([src / "frame" / "settings_file.cpp", src / "frame" / "environment_check.cpp"])
    header = [b"$t", b"$h", b"$i", b"$m", b"$n", b"$$", b"\x81", b"\xe0"]
    write_dict("host_run", logs)
    write_dict("settings", settings + [b"SET ", b"\r\n", b"\x1a", CUT])
    write_dict("header", header + [CUT])
    write_dict("program", sorted(set(logs + settings)) + [CUT, b"\r\n"])
    write_dict("append", [b"\x1a", b"\r\n", CUT, b"\x01", b"\x02", b"\x04", b"\x06"])
    write_dict("line_reader", [b"\r", b"\n", b"\r\n", b"\n\r", b"\x1a", b"\r\x1a", CUT,
                               SKIP_ALL, REWIND])
    marks = [b"\x1a", b"\r\n", b"\r", b"\n", BOM, CUT, TWINS, b"\xee\xef", b"\xfa\x40", b"\x80",
             "\u2170".encode(), "\ufffd".encode()]
    write_dict("handover", marks + [b"\x01", b"\x02", b"\x04"])
    write_dict("replace", marks + [b"\x01", b"\x02", b"\x04", b"\x08", b"\x10", b"\x60"])


if __name__ == "__main__":
    remove_seeds()
    host_run_seeds()
    settings_seeds()
    header_seeds()
    program_seeds()
    append_seeds()
    line_reader_seeds()
    handover_seeds()
    replace_seeds()
    dictionaries()
