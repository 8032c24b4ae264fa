#!/usr/bin/env python3
"""Writes the made-up sample sessions erika.log, netcook.log and esemail.log.

Every line is built as CP932 bytes and the lines the parsers look at are
checked against their column layouts (positions count bytes from 1), so the
samples stay in step with the parsers. Run it from anywhere: the logs land
next to this script. Names, ids and addresses are invented (example.com,
example.jp).
"""
import datetime
import os

HERE = os.path.dirname(os.path.abspath(__file__))
TAB_RULE = b"-\t-\t-\t-\t-\t-\t-\t-\t-"
HYPHENS = b"-" * 26


def b(text):
    return text.encode("cp932")


def pad(data, width):
    assert len(data) <= width, (data, width)
    return data + b" " * (width - len(data))


def byte_at(line, p):
    return line[p - 1:p]


def write(name, lines):
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(b"".join(line + b"\r\n" for line in lines))


# ---------------------------------------------------------------- 絵理香Ｋ版

def erika_thread_b(board, thread, date, count, sender, title):
    """Thread line, form B: "/" at 11 and 14, ":" at 20, title from 37."""
    line = pad(b("%s %04d %s  (%d) %s" % (board, thread, date, count, sender)), 36) + b(title)
    assert byte_at(line, 11) == b"/" and byte_at(line, 14) == b"/" and byte_at(line, 20) == b":"
    return line


def erika_thread_a(board, thread, date, count, sender, title):
    """Thread line, form A: "/" at 13 and 16, ":" at 22, title from 39."""
    line = pad(b("%s * %04d %s  (%d) %s" % (board, thread, date, count, sender)), 38) + b(title)
    assert byte_at(line, 13) == b"/" and byte_at(line, 16) == b"/" and byte_at(line, 22) == b":"
    return line


def erika_message(date, sender, handle):
    """Message line: date 1-17, the id 19-26, a blank at 27."""
    line = b(date) + b" " + pad(b(sender), 8) + b" " + b(handle)
    assert byte_at(line, 3) == b"/" and byte_at(line, 12) == b":" and byte_at(line, 27) == b" "
    return line


def erika_mail(number, date, sender, handle, title):
    """Mail line: number 1-4, date 6-19, id 21-28, "(" at 30, ")" at 38."""
    line = b("%4d %s " % (number, date)) + pad(b(sender), 8) + b" (" + pad(b(handle), 7) + b") " + b(title)
    assert byte_at(line, 8) == b"/" and byte_at(line, 17) == b":"
    assert byte_at(line, 30) == b"(" and byte_at(line, 38) == b")"
    return line


def erika_log():
    lines = [b(t) for t in [
        "ATDT03-1234-5678",
        "CONNECT 9600/ARQ/V42BIS",
        "",
        "*** 絵理香ネット  草の根ＢＢＳ ***",
        "ＩＤを入力してください : USR01234",
        "パスワード : ",
        "前回のアクセスは 96/12/23 22:41 でした。",
        "新着メールが 2 通あります。",
        "",
        "MAIN> [?]=MENU  -->BD 12",
    ]]
    lines += [b("(BD>12\\ 趣味の階層)"), b("12\\05 日々の雑談 の未読を表示します。"), b("")]
    lines += [erika_thread_b("05", 34, "96/12/24 21:30", 3, "USR01234", "今日の天気")]
    lines += [erika_message("96/12/24 21:30:05", "USR01234", "ゆうき")]
    lines += [b(t) for t in ["今日は一日中雨でしたね。", "明日は晴れるといいのですが。", ""]]
    lines += [HYPHENS, erika_message("96/12/24 22:10:40", "USR00077", "たろう")]
    lines += [b(t) for t in [">明日は晴れるといいのですが。", "天気予報では晴れだそうです。", ""]]
    lines += [HYPHENS, erika_message("96/12/24 23:02:11", "USR00250", "はなこ")]
    lines += [b(t) for t in ["こちらは雪になりました。", "積もらないといいですね。", ""]]
    lines += [HYPHENS]
    lines += [erika_thread_b("05", 35, "96/12/24 23:40", 1, "USR00077", "年末の大掃除")]
    lines += [erika_message("96/12/24 23:40:29", "USR00077", "たろう")]
    lines += [b(t) for t in ["そろそろ大掃除の季節です。", "皆さんはもう始めましたか？", ""]]
    lines += [HYPHENS]
    lines += [b("BRN> 次のボードへ進みます。"), b("")]
    lines += [b("(BD>3\\ 技術の階層)"), b("3\\07 パソコン の未読を表示します。"), b("")]
    lines += [erika_thread_a("07", 102, "96/12/23 19:15", 2, "USR00311", "モデムの設定")]
    lines += [erika_message("96/12/23 19:15:44", "USR00311", "じろう")]
    lines += [b(t) for t in ["新しいモデムを買いました。", "初期化コマンドが分かりません。", ""]]
    lines += [HYPHENS, erika_message("96/12/24 08:03:12", "USR01234", "ゆうき")]
    lines += [b(t) for t in [">初期化コマンドが分かりません。", "説明書の最後の表に載っていますよ。", ""]]
    lines += [HYPHENS]
    lines += [erika_thread_a("07", 103, "96/12/24 12:30", 1, "USR00250", "通信ソフトの話")]
    lines += [erika_message("96/12/24 12:30:00", "USR00250", "はなこ")]
    lines += [b(t) for t in ["ログを取りながら読めるソフトを探しています。", "おすすめはありますか？", ""]]
    lines += [HYPHENS]
    lines += [b("BRN> 次のボードへ進みます。"), b("")]
    # The first board again (its thread list shown once more): it keeps its entry.
    lines += [b("(BJ\\12) 趣味の階層へ戻ります。"), b("12\\05 日々の雑談 の未読を表示します。"), b("")]
    lines += [erika_thread_b("05", 36, "96/12/24 23:55", 1, "USR00311", "クリスマスの予定")]
    lines += [erika_message("96/12/24 23:55:02", "USR00311", "じろう")]
    lines += [b(t) for t in ["明日の夜は皆さん何をしますか？", "こちらは家でケーキを食べます。", ""]]
    lines += [HYPHENS]
    lines += [b("MAIN> [?]=MENU  -->MR"), b("BM> メールを読みます。"), b("")]
    lines += [erika_mail(12, "96/12/24 18:20", "USR00077", "たろう", "忘年会の件")]
    lines += [b(t) for t in ["忘年会の幹事をお願いできますか？", "場所は駅前の店を考えています。", ""]]
    lines += [HYPHENS]
    lines += [erika_mail(13, "96/12/24 20:45", "USR00250", "はなこ", "ログの取り方")]
    lines += [b(t) for t in ["先日はありがとうございました。", "教えていただいた方法でうまくいきました。", ""]]
    lines += [HYPHENS]
    lines += [b(t) for t in [
        "メールを削除しますか？ (Y/N) : N",
        "",
        "MAIN> [?]=MENU  -->G",
        "ご利用ありがとうございました。",
        "NO CARRIER",
    ]]
    return lines


# ------------------------------------------------------------- ネットクック

def nc_header(board_id, number, total, date, title):
    line = b("%s(%d/%d) %s %s" % (board_id, number, total, date, title))
    p = line.index(b")") + 1
    assert byte_at(line, p + 4) == b"/" and byte_at(line, p + 7) == b"/"
    return line


def nc_size(size, sender, handle):
    line = b("%6d bytes %s:%s" % (size, sender, handle))
    assert line.index(b"bytes ") + 1 > 3 and line.index(b":") + 1 > 10
    return line


def nc_message(board_id, number, total, date, title, size, sender, handle, body, reply=None):
    lines = [TAB_RULE, nc_header(board_id, number, total, date, title)]
    if reply is not None:
        lines.append(b(" <%d:%s>" % reply))
    lines.append(nc_size(size, sender, handle))
    return lines + [b(t) for t in body] + [b("")]


def netcook_log():
    lines = [b(t) for t in [
        "ATDT06-9876-5432",
        "CONNECT 14400/ARQ",
        "",
        "ネットクック ホスト  ようこそ",
        "ID : USR01234",
        "PASSWORD : ",
        "未読のボードを順に読み出します。",
        "",
    ]]
    lines += [b("No.1 ｢お知らせ｣")]
    lines += nc_message("INFO", 12, 12, "96/12/20 10:00", "年末年始の運用について", 412, "SYSOP",
                        "管理人", ["年末年始も休まず運用します。", "28日の夜は保守のため止まります。"])
    lines += [b("==== 読み終わりました ===="), b("")]
    lines += [b("No.12 ｢雑談ボード｣")]
    lines += nc_message("CHAT", 345, 347, "96/12/24 21:30", "今日の天気", 218, "USR01234", "ゆうき",
                        ["今日は一日中雨でしたね。", "明日は晴れるといいのですが。"])
    lines += nc_message("CHAT", 346, 347, "96/12/24 22:05", "Re:今日の天気", 164, "USR00077", "たろう",
                        [">明日は晴れるといいのですが。", "天気予報では晴れだそうです。"],
                        reply=(345, "今日の天気"))
    lines += nc_message("CHAT", 347, 347, "96/12/24 23:02", "Re:今日の天気", 190, "USR00250", "はなこ",
                        ["こちらは雪になりました。", "積もらないといいですね。"],
                        reply=(346, "Re:今日の天気"))
    lines += [b("==== 読み終わりました ===="), b("")]
    lines += [b("No.15 ｢パソコン｣")]
    lines += nc_message("PC", 88, 90, "96/12/23 19:15", "モデムの設定", 240, "USR00311", "じろう",
                        ["新しいモデムを買いました。", "初期化コマンドが分かりません。"])
    lines += nc_message("PC", 89, 90, "96/12/24 08:03", "Re:モデムの設定", 198, "USR01234", "ゆうき",
                        [">初期化コマンドが分かりません。", "説明書の最後の表に載っていますよ。"],
                        reply=(88, "モデムの設定"))
    lines += nc_message("PC", 90, 90, "96/12/24 12:30", "通信ソフトの話", 205, "USR00250", "はなこ",
                        ["ログを取りながら読めるソフトを探しています。", "おすすめはありますか？"])
    lines += [b("==== 読み終わりました ===="), b("")]
    # The same board under another number (a second entry in the user's list).
    lines += [b("No.21 ｢雑談ボード｣")]
    lines += nc_message("CHAT", 348, 348, "96/12/24 23:55", "年末の大掃除", 150, "USR00077", "たろう",
                        ["そろそろ大掃除の季節です。", "皆さんはもう始めましたか？"])
    lines += [b("==== 読み終わりました ===="), b("")]
    lines += [b("==== 全指定ボードを読み終わりました ===="), b(""), b("メールを読み出します。")]
    lines += nc_message("MAIL", 3, 4, "96/12/24 18:20", "忘年会の件", 120, "USR00077", "たろう",
                        ["忘年会の幹事をお願いできますか？", "場所は駅前の店を考えています。"])
    lines += nc_message("MAIL", 4, 4, "96/12/24 20:45", "Re:ログの取り方", 132, "USR00250", "はなこ",
                        ["先日はありがとうございました。", "教えていただいた方法でうまくいきました。"],
                        reply=(2, "ログの取り方"))
    lines += [b(t) for t in ["==== 読み終わりました ====", "", "コマンド (?:ヘルプ) > G",
                             "ご利用ありがとうございました。", "NO CARRIER"]]
    return lines


# ------------------------------------------------------------ Internet mail

def mail(received, date, sender, to, subject, uidl, body):
    day, month, year, time = date
    weekday = datetime.datetime.strptime("%s %s %s" % date[:3], "%d %b %Y").strftime("%a")
    date_line = b("Date: %s, %s %s %s %s +0900" % (weekday, day, month, year, time))
    assert date_line[9:11] == b", " and date_line[11:13] == b(day)
    lines = [b("Return-Path: <%s>" % sender[1]),
             b("Received: from %s by pop.example.com (8.6.12/3.4W)" % received),
             b("\tid VAA01234; %s %s %s %s +0900" % (day, month, year, time)),
             date_line,
             b("From: %s <%s>" % sender) if sender[0] else b("From: %s" % sender[1]),
             b("To: %s" % to),
             b("Subject: %s" % subject),
             b("Message-Id: <%s.%s>" % (uidl, sender[1])),
             b("X-UIDL: %s" % uidl),
             b("")]
    return lines + [b(t) for t in body] + [b("")]


def esemail_log():
    me = "yuki@example.jp"
    lines = []
    lines += mail("mx.example.com", ("20", "Dec", "1996", "10:00:12"), ("管理人", "admin@example.com"), me,
                  "年末年始のメールサーバ停止について", "a1b2c3d4e5f60001",
                  ["年末年始の保守のため、28日の夜にメールサーバを止めます。", "ご迷惑をおかけします。"])
    lines += mail("mail.example.com", ("24", "Dec", "1996", "18:20:45"), ("たろう", "taro@example.com"), me,
                  "忘年会の件", "a1b2c3d4e5f60002",
                  ["ゆうきさん", "", "忘年会の幹事をお願いできますか？", "場所は駅前の店を考えています。",
                   "", "-- ", "たろう"])
    lines += mail("smtp.example.jp", ("24", "Dec", "1996", "20:45:03"), ("はなこ", "hanako@example.jp"), me,
                  "Re: ログの取り方", "a1b2c3d4e5f60003",
                  ["> ログを取ってから読むと楽ですよ。", "", "教えていただいた方法でうまくいきました。",
                   "ありがとうございました。"])
    lines += mail("list.example.com", ("24", "Dec", "1996", "23:59:59"), ("", "news@example.com"), me,
                  "[news:0042] 今週のお知らせ", "a1b2c3d4e5f60004",
                  ["今週のお知らせです。", "1. 年末の集まりは28日です。", "2. 新しいボードができました。"])
    return lines


if __name__ == "__main__":
    write("erika.log", erika_log())
    write("netcook.log", netcook_log())
    write("esemail.log", esemail_log())
