#!/usr/bin/env python3
"""Writes the made-up IRIS(彩), 彩姫 and BaseNote System sample sessions
iris.log, hime.log and basenote.log.

Every line is built as CP932 bytes and checked against the host's column
layout (positions count bytes from 1), so the samples stay in step with what
the parsers read. Run it from anywhere: the logs land next to this script.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
END_OF_MESSAGE = "---< メッセージ終了 >---"


def b(text):
    return text.encode("cp932")


def at(line, p, n):
    return line[p - 1:p - 1 + n]


def pad(data, width):
    assert len(data) <= width, (data, width)
    return data + b" " * (width - len(data))


def text_lines(*lines):
    return [b(line) for line in lines]


# --- IRIS(彩) ---------------------------------------------------------------

def iris_board(title, board_id):
    line = b("検索中 > %s(%s)" % (title, board_id))
    assert at(line, 1, 8) == b("検索中 >") and at(line, 10, len(b(title))) == b(title)
    return line


def iris_header(number, total, y, m, d, weekday, hh, mm, ss):
    line = b("[%d/%d] %d年%d月%d日(%s) %d時%02d分%02d秒" % (number, total, y, m, d, weekday, hh, mm, ss))
    assert line.startswith(b"[") and line.endswith(b("秒"))
    return line


def iris_message(number, total, when, sender, handle, title, body):
    lines = [b"", iris_header(number, total, *when)]
    lines.append(b("from %s [%s]" % (sender, handle)))
    lines.append(b("Title:" + title))
    lines += text_lines(*body)
    lines.append(b(END_OF_MESSAGE))
    return lines


def iris_session():
    lines = text_lines(
        "ATDT 0123-45-6789",
        "CONNECT 2400",
        "",
        "  ようこそ  彩りネット  (IRIS(彩) Ver 2.1)",
        "",
        "ID: USR00021",
        "Password: ",
        "前回のアクセス: 93年6月1日 22時10分",
        "",
        "電子メールが 2 通届いています。",
        ">>> 電子メール",
    )
    lines += iris_message(41, 42, (93, 6, 2, "水", 7, 30, 2), "USR00012", "みずき", "今度の日曜日",
                          ("日曜日のオフ会ですが、駅前に１０時でどうでしょう。",
                           "都合が悪ければ教えてください。"))
    lines += iris_message(42, 42, (93, 6, 2, "水", 19, 45, 10), "SYSOP", "管理人", "ボードの整理について",
                          ("来月から技術ボードを二つに分けます。",
                           "ご意見があればメールでどうぞ。"))
    lines += text_lines("", "掲示板の新着を検索します。")
    lines.append(iris_board("雑談ボード", "CHAT"))
    lines += iris_message(1230, 1234, (93, 6, 1, "火", 9, 5, 7), "USR00034", "ゆうき", "今日の天気",
                          ("朝から雨ですね。", "傘を忘れてしまいました。"))
    lines += iris_message(1231, 1234, (93, 6, 1, "火", 12, 0, 45), "USR00012", "みずき",
                          "Res>#1230 今日の天気", ("こちらは晴れていますよ。", "西の方は大丈夫みたいです。"))
    lines += iris_message(1232, 1234, (93, 6, 1, "火", 21, 14, 3), "USR00056", "たろう",
                          "Res>#1231 今日の天気", ("夕方には止みました。",))
    lines += iris_message(1234, 1234, (93, 6, 2, "水", 8, 2, 59), "USR00034", "ゆうき", "新しいモデム",
                          ("１４４００のモデムを買いました。", "速くて快適です。", "みなさんは何を使っていますか？"))
    lines.append(iris_board("技術の話", "TECH"))
    lines += iris_message(310, 312, (93, 5, 31, "月", 23, 40, 0), "USR00056", "たろう", "漢字の表示",
                          ("端末ソフトで漢字が化けます。", "設定はどこを見ればいいでしょうか。"))
    lines += iris_message(312, 312, (93, 6, 2, "水", 10, 9, 30), "USR00021", "そら", "Res>#310 漢字の表示",
                          ("漢字コードの設定をシフトＪＩＳにしてみてください。",))
    lines.append(iris_board("雑談ボード", "CHAT"))
    lines += text_lines("", "新しい書き込みはありません。")
    lines.append(iris_board("お知らせ", "INFO"))
    lines += iris_message(88, 88, (93, 6, 2, "水", 0, 0, 0), "SYSOP", "管理人", "定期保守のお知らせ",
                          ("６月５日の午前２時から４時まで保守のため停止します。",))
    lines += text_lines("", "検索を終わります。", "", "コマンド > BYE", "ご利用ありがとうございました。",
                        "", "NO CARRIER")
    return lines


# --- 彩姫 ------------------------------------------------------------------

def hime_header(number, sender, handle):
    line = pad(b("MsgNo.%05d" % number) + b" " * 10 + b(sender) + b"/" + b(handle), 51)
    assert at(line, 1, 6) == b"MsgNo." and at(line, 22, len(sender) + 1) == b(sender + "/")
    return line


def hime_message(number, sender, handle, title, date, body):
    lines = [b"", hime_header(number, sender, handle), b("Title:" + title)]
    date_line = b("Date   " + date)
    assert at(date_line, 1, 5) == b"Date " and at(date_line, 8, 17) == b(date)
    lines.append(date_line)
    lines += text_lines(*body)
    lines.append(b(END_OF_MESSAGE))
    return lines


def hime_mail_section(user):
    line = b(">>> [%-10s] 電子メール" % user)
    assert at(line, 1, 3) == b">>>" and at(line, 16, 12) == b("] 電子メール")
    return line


def hime_session():
    lines = text_lines(
        "ATDT 0987-65-4321",
        "CONNECT 9600",
        "",
        "★ ひめネット へようこそ ★",
        "",
        "ユーザーＩＤ : HM000021",
        "パスワード   : ",
        "こんばんは、そらさん。",
        "",
    )
    lines.append(hime_mail_section("HM000021"))
    lines += hime_message(7, "HM000012", "みずき", "写真の件", "93/06/02 07:31:20",
                          ("この前の写真、焼き増しできました。", "今度会うときに渡しますね。"))
    lines += text_lines("", "掲示板を検索します。")
    lines.append(iris_board("雑談広場", "HIROBA"))
    lines += hime_message(501, "HM000034", "ゆうき", "梅雨入り", "93/06/01 08:00:00",
                          ("とうとう梅雨入りしました。", "洗濯物が乾きません。"))
    lines += hime_message(502, "HM000012", "みずき", "Res>#501 梅雨入り", "93/06/01 12:30:15",
                          ("除湿機があると便利ですよ。",))
    lines += hime_message(503, "HM000056", "たろう", "Res>#502 梅雨入り", "93/06/01 22:05:40",
                          ("除湿機、買おうかな。", "おすすめはありますか？"))
    lines += hime_message(505, "HM000034", "ゆうき", "週末の予定", "93/06/02 09:10:00",
                          ("週末はどこかへ出かけますか？",))
    lines.append(iris_board("パソコン相談室", "PCROOM"))
    lines += hime_message(120, "HM000056", "たろう", "ハードディスク", "93/05/30 19:00:00",
                          ("１２０メガのハードディスクが一杯です。", "みなさんどうしていますか。"))
    lines += hime_message(121, "HM000021", "そら", "Res>#120 ハードディスク", "93/06/01 23:59:59",
                          ("圧縮ツールを使うと少し楽になります。",))
    lines += hime_message(123, "HM000077", "えみ", "プリンタの紙", "93/06/02 10:20:30",
                          ("連続用紙が手に入りにくくなりました。",))
    lines.append(iris_board("雑談広場", "HIROBA"))
    lines += hime_message(506, "HM000077", "えみ", "Res>#505 週末の予定", "93/06/02 11:11:11",
                          ("山登りに行く予定です。",))
    lines += text_lines("", "検索を終わります。", "", "メインメニュー > G", "またのお越しを。", "", "NO CARRIER")
    return lines


# --- BaseNote System -------------------------------------------------------

def bns_heading(number, board_id, title):
    line = b("%04d: " % number) + pad(b(board_id), 9) + b(title)
    assert at(line, 1, 2) == b"00" and at(line, 5, 2) == b": " and len(line) < 50
    return line


def bns_base_note_header(note, sender, handle):
    line = b("Basenote Info #%05d is from: %s %s" % (note, sender, handle))
    assert at(line, 1, 10) == b"Basenote I" and at(line, 22, 8) == b"is from:"
    return line


def bns_response_header(place, sender, handle):
    line = b("Message  #%04d is from: %s %s" % (place, sender, handle))
    assert at(line, 1, 10) == b"Message  #" and at(line, 16, 8) == b"is from:"
    return line


def bns_date(date, board, board_id, note, place, tail=""):
    line = b("Time: %s Category %d:%s %d:%d%s" % (date, board, board_id, note, place, tail))
    assert at(line, 1, 5) == b"Time:" and at(line, 7, 17) == b(date) and at(line, 25, 3) == b"Cat"
    return line


def bns_base_note(note, sender, handle, date, board, board_id, subject, body):
    lines = [bns_base_note_header(note, sender, handle),
             bns_date(date, board, board_id, note, 1, " " + subject)]
    return lines + text_lines(*body) + [b""]


def bns_response(note, place, sender, handle, date, board, board_id, subject, body):
    lines = [bns_response_header(place, sender, handle),
             bns_date(date, board, board_id, note, place), b("Subj: " + subject)]
    return lines + text_lines(*body) + [b""]


def bns_read_pointer(date):
    line = b("日付が %s 以降の記事を読みます" % date)
    assert at(line, 1, 6) == b("日付が") and at(line, 8, 17) == b(date) and at(line, 38, 6) == b("読みま")
    return line


def basenote_session():
    lines = text_lines(
        "ATDT 0120-00-1111",
        "CONNECT 2400",
        "",
        "KTBBS BaseNote System  ノートの森",
        "",
        "ID? USR00021",
        "Password? ",
        "",
    )
    lines.append(bns_read_pointer("93/05/31 22:00:00"))
    lines += text_lines("", "新着のあるボードを順に読みます。")
    lines.append(bns_heading(1, "INFO", "お知らせ"))
    lines += text_lines("新しいノートはありません。", "")
    lines.append(bns_heading(3, "CHAT", "雑談ボード"))
    lines += text_lines("")
    lines += bns_base_note(12, "USR00012", "みずき", "93/05/20 21:00:00", 3, "CHAT", "夏の計画",
                           ("夏休みの計画を話し合うノートです。",))
    lines += bns_response(12, 5, "USR00034", "ゆうき", "93/06/01 08:15:00", 3, "CHAT", "海か山か",
                          ("今年は海に行きたいです。", "みなさんはどちらですか？"))
    lines += bns_response(12, 6, "USR00056", "たろう", "93/06/01 19:40:10", 3, "CHAT", "山派です",
                          ("涼しい山がいいですね。",))
    lines += bns_base_note(15, "USR00034", "ゆうき", "93/06/01 22:30:00", 3, "CHAT", "おすすめの本",
                           ("最近読んで面白かった本を教えてください。",))
    lines += bns_response(15, 2, "USR00012", "みずき", "93/06/02 07:05:45", 3, "CHAT", "推理小説",
                          ("古い推理小説を読み返しています。", "何度読んでも面白いです。"))
    lines += text_lines("[RET]:next  [Q]:quit")
    lines.append(bns_heading(8, "TECH", "技術の広場"))
    lines += text_lines("")
    lines += bns_base_note(3, "SYSOP", "管理人", "93/04/01 10:00:00", 8, "TECH", "通信ソフトの話",
                           ("通信ソフトの使い方や設定についてのノートです。",))
    lines += bns_response(3, 41, "USR00077", "えみ", "93/06/01 23:10:00", 8, "TECH", "自動巡回",
                          ("自動巡回のマクロを作りました。", "欲しい方はメールをください。"))
    lines += bns_response(3, 42, "USR00021", "そら", "93/06/02 09:00:30", 8, "TECH", "マクロ希望",
                          ("ぜひ使ってみたいです。",))
    lines += text_lines("", "検索終了しました。", "", "MAIN> BYE", "ご利用ありがとうございました。", "",
                        "NO CARRIER")
    return lines


def write(name, lines):
    for line in lines:
        assert b"\r" not in line and len(line) <= 255, line
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(b"".join(line + b"\r\n" for line in lines))


if __name__ == "__main__":
    write("iris.log", iris_session())
    write("hime.log", hime_session())
    write("basenote.log", basenote_session())
