#!/usr/bin/env python3
"""Writes the made-up KTBBS and KTCBBS sample sessions ktbbs.log and ktcbbs.log.

Every line is built as CP932 bytes and checked against the host's column
layout (positions count bytes from 1), so the samples stay in step with what
the KT parser reads. Run it from anywhere: the logs land next to this script.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def b(text):
    return text.encode("cp932")


def pad(data, width):
    assert len(data) <= width, (data, width)
    return data + b" " * (width - len(data))


def at(line, p, n):
    return line[p - 1:p - 1 + n]


def public_header(number, sender, handle):
    line = b"Message  #" + b("%4d" % number) + b" is from: " + b(sender) + b" " + b(handle)
    assert at(line, 16, 8) == b"is from:" and at(line, 25, len(sender)) == b(sender)
    return line


def private_header(sender, handle, to_id, to_handle):
    return b("Private Message from: %s %s to: %s %s" % (sender, handle, to_id, to_handle))


def public_date(date, board, title):
    line = b"Time: " + b(date) + b" Sec     " + b("%d: " % board) + b(title)
    assert at(line, 7, 17) == b(date) and at(line, 25, 3) == b"Sec"
    assert at(line, 33, len(str(board))) == b(str(board))
    return line


def private_date(date):
    return b"Time: " + b(date)


def subject(title):
    return b"Subj: " + b(title)


def read_pointer(date):
    line = b("日付が ") + b(date) + b(" 以降の記事を読みます")
    assert at(line, 8, 17) == b(date) and at(line, 38, 6) == b("読みま")
    return line


def board_line(number, board_id, title, status):
    line = b("%4d  " % number) + pad(b(board_id), 9) + pad(b(title), 33) + b" " + b(status)
    assert at(line, 50, 6) in (b("未読な"), b"No mes", b("検索中")), line
    return line


def text(*lines):
    return [b(line) for line in lines]


def ktbbs_session():
    lines = text(
        "ATDT0312345678",
        "CONNECT 9600/ARQ",
        "",
        "    ＊＊＊  ＯＲＢＥＮ テスト局  ＊＊＊",
        "      KTBBS  24時間運用  9600bps まで",
        "",
        "ID を入力してください : GUEST042",
        "パスワード : ",
        "",
        "こんばんは、ひなたさん。 16 回目のアクセスです。",
        "前回のアクセスは 96/12/20 21:44:10 でした。",
        "",
        "BMAIL (2 通のメールが届いています)",
    )
    lines += [
        private_header("USR00034", "ゆうき", "GUEST042", "ひなた"),
        private_date("96/12/21 08:15:00"),
        subject("忘年会の件"),
    ]
    lines += text(
        "",
        "ひなたさん、こんばんは。ゆうきです。",
        "忘年会は 28 日の 19 時から、駅前のいつもの店に決まりました。",
        "参加できそうなら返事をください。",
        "",
    )
    lines += [
        private_header("SYSOP", "局長", "GUEST042", "ひなた"),
        private_date("96/12/22 23:02:41"),
        subject("年末年始の運用について"),
    ]
    lines += text(
        "",
        "年末年始も通常どおり 24 時間運用します。",
        "12/31 の 23 時から 1/1 の 1 時までは保守のため止まります。",
        "",
        "削除しますか？ (Y/N) > N",
        "",
        "MAIN COMMAND (?=Help) > L",
        "",
    )
    lines.append(read_pointer("96/12/20 21:44:10"))
    lines += text("")
    lines.append(board_line(1, "NOTICE", "お知らせ", "検索中"))
    lines += [
        public_header(87, "SYSOP", "局長"),
        public_date("96/12/21 10:00:00", 1, "お知らせ"),
        subject("新しいボードを開きました"),
    ]
    lines += text(
        "",
        "5 番に「趣味の部屋」を開きました。",
        "車でも料理でも、好きなことをどうぞ。",
        "",
    )
    lines.append(board_line(2, "CHAT", "雑談ボード", "検索中"))
    lines += [
        public_header(1230, "USR00012", "みずき"),
        public_date("96/12/20 22:10:45", 2, "雑談ボード"),
        subject("今日の天気"),
    ]
    lines += text(
        "",
        "今日は一日中雪でした。",
        "みなさんのところはどうでしたか？",
        "",
    )
    lines += [
        public_header(1231, "USR00034", "ゆうき"),
        public_date("96/12/20 23:31:02", 2, "雑談ボード"),
        subject("Re(1230) 今日の天気"),
    ]
    lines += text(
        "",
        "> 今日は一日中雪でした。",
        "",
        "こちらは晴れていましたよ。",
        "でも風が冷たかったです。",
        "",
    )
    lines += [
        public_header(1232, "USR00056", "たくみ"),
        public_date("96/12/21 07:45:19", 2, "雑談ボード"),
        subject("クリスマスの予定"),
    ]
    lines += text(
        "",
        "クリスマスの予定はもう決まりましたか？",
        "わたしは家でケーキを焼く予定です。",
        "",
    )
    lines += [
        public_header(1233, "USR00012", "みずき"),
        public_date("96/12/21 12:03:55", 2, "雑談ボード"),
        subject("Re(1231) 今日の天気"),
    ]
    lines += text(
        "",
        "> こちらは晴れていましたよ。",
        "",
        "うらやましいです。雪かきで腰が痛いです。",
        "",
    )
    lines += [
        public_header(1234, "USR00078", "ののか"),
        public_date("96/12/22 19:20:00", 2, "雑談ボード"),
        subject("Re(1232) クリスマスの予定"),
    ]
    lines += text(
        "",
        "> わたしは家でケーキを焼く予定です。",
        "",
        "いいですね。わたしはアルバイトです (;_;)",
        "",
    )
    lines += [
        public_header(1235, "USR00034", "ゆうき"),
        public_date("96/12/23 01:12:30", 2, "雑談ボード"),
        subject("Re(1230) 今日の天気"),
    ]
    lines += text(
        "",
        "明日は晴れるそうですよ。",
        "",
    )
    lines.append(board_line(3, "PC", "パソコン通信", "検索中"))
    lines += [
        public_header(412, "USR00056", "たくみ"),
        public_date("96/12/20 22:40:11", 3, "パソコン通信"),
        subject("Re(398) 14400bps のモデム"),
    ]
    lines += text(
        "",
        "> 14400 にしたら速くなりますか？",
        "",
        "ログの取り込みはずいぶん速くなりました。",
        "電話代も少し安くなったと思います。",
        "",
    )
    lines += [
        public_header(413, "USR00090", "かずま"),
        public_date("96/12/21 21:05:48", 3, "パソコン通信"),
        subject("オフラインリーダーの使い方"),
    ]
    lines += text(
        "",
        "ログを読むソフトを使い始めました。",
        "レスファイルの送り方がよくわかりません。",
        "どなたか教えてください。",
        "",
    )
    lines += [
        public_header(414, "USR00012", "みずき"),
        public_date("96/12/22 08:30:27", 3, "パソコン通信"),
        subject("Re(413) オフラインリーダーの使い方"),
    ]
    lines += text(
        "",
        "> レスファイルの送り方がよくわかりません。",
        "",
        "通信ソフトのアップロードで、テキストとして送れば大丈夫です。",
        "送る前に一度中身を確かめるといいですよ。",
        "",
    )
    lines += [
        public_header(415, "USR00090", "かずま"),
        public_date("96/12/22 21:14:09", 3, "パソコン通信"),
        subject("Re(414) オフラインリーダーの使い方"),
    ]
    lines += text(
        "",
        "ありがとうございます。できました！",
        "",
    )
    lines.append(board_line(4, "GAME", "ゲーム", "未読なし"))
    lines.append(read_pointer("96/12/18 00:00:00"))
    lines.append(board_line(5, "HOBBY", "趣味の部屋", "検索中"))
    lines += [
        public_header(1, "SYSOP", "局長"),
        public_date("96/12/21 10:05:00", 5, "趣味の部屋"),
        subject("趣味の部屋へようこそ"),
    ]
    lines += text(
        "",
        "好きなことを好きなだけ書いてください。",
        "",
    )
    lines += [
        public_header(2, "USR00078", "ののか"),
        public_date("96/12/21 18:44:16", 5, "趣味の部屋"),
        subject("Re(1) 趣味の部屋へようこそ"),
    ]
    lines += text(
        "",
        "最近は編み物をしています。マフラーを作っています。",
        "",
    )
    lines += [
        public_header(3, "USR00056", "たくみ"),
        public_date("96/12/23 20:00:02", 5, "趣味の部屋"),
        subject("年越しそばの作り方"),
    ]
    lines += text(
        "",
        "今年はそばを打ってみようと思います。",
        "こつを知っている方はいませんか？",
        "",
    )
    lines.append(board_line(9, "#SYSOP", "シスオペ室", "No messages"))
    lines += text(
        "",
        "検索終了しました。",
        "",
        "MAIN COMMAND (?=Help) > G",
        "",
        "ご利用ありがとうございました。またどうぞ。",
        "接続時間 00:21:37",
        "",
        "NO CARRIER",
    )
    return lines


def ktcbbs_session():
    lines = text(
        "ATDT0398765432",
        "CONNECT 14400/ARQ/V42BIS",
        "",
        "  ≪ ORBEN ふたば局 ≫  KTCBBS",
        "",
        "ID: GUEST042",
        "Password: ",
        "",
        "MAIN Command> R",
        "",
    )
    lines.append(read_pointer("96/12/22 20:00:00"))
    lines.append(board_line(1, "FREE", "なんでも", "検索中"))
    lines += [
        public_header(501, "FTB00003", "そら"),
        public_date("96/12/22 21:10:10", 1, "なんでも"),
        subject("初雪"),
    ]
    lines += text(
        "",
        "こちらでも初雪が降りました。",
        "",
    )
    lines += [
        public_header(502, "FTB00011", "みなと"),
        public_date("96/12/23 07:02:44", 1, "なんでも"),
        subject("Re(501) 初雪"),
    ]
    lines += text(
        "",
        "> こちらでも初雪が降りました。",
        "積もりましたか？",
        "",
    )
    lines.append(board_line(2, "BOOK", "本の話", "検索中"))
    lines += [
        public_header(77, "FTB00011", "みなと"),
        public_date("96/12/23 12:30:00", 2, "本の話"),
        subject("冬休みに読む本"),
    ]
    lines += text(
        "",
        "冬休みに読むおすすめの本を教えてください。",
        "",
        "読み終わりました。",
        "",
        "MAIN Command> E",
        "",
    )
    lines += [
        private_header("FTB00003", "そら", "GUEST042", "ひなた"),
        private_date("96/12/23 09:41:27"),
        subject("こんにちは"),
    ]
    lines += text(
        "",
        "はじめまして。そらです。",
        "よろしくお願いします。",
        "",
        "command (?=Help) > G",
        "",
        "NO CARRIER",
    )
    return lines


def write(name, lines):
    for line in lines:
        assert b"\r" not in line and len(line) <= 255, line
    with open(os.path.join(HERE, name), "wb") as out:
        out.write(b"".join(line + b"\r\n" for line in lines))


if __name__ == "__main__":
    write("ktbbs.log", ktbbs_session())
    write("ktcbbs.log", ktcbbs_session())
