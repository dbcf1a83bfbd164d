#!/usr/bin/env python3
"""Writes tests/fixtures/catalogue/browse.json: a catalogue for the browsing pages with
fourteen channels, speakers and topics with per-language and per-category counts,
collections and playlists. Deterministic; run it again after changing it."""

import json
import os
from datetime import datetime, timedelta, timezone

NOW = datetime(2024, 5, 10, 10, 0, 0, tzinfo=timezone.utc)

CATEGORIES = [  # deliberately not in `order`
    ("qa", "Запитання та відповіді", 5),
    ("sermons", "Проповіді", 1),
    ("bible-study", "Біблійні дослідження", 2),
    ("interviews", "Інтерв'ю та дискусії", 4),
    ("sabbath-school", "Суботня школа", 3),
    ("family", "Сім'я та стосунки", 6),
    ("muzyka", "Музика", 7),
    ("shorts", "Короткі відео", 8),
]

CHANNEL_TITLES = [
    "Надія ТБ", "Світло життя", "The Word", "Голос надії", "Слово істини", "Суботня школа онлайн",
    "Біблійні уроки", "Молодь онлайн", "Сімейне коло", "Пісні хвали", "Хліб життя", "Новий день",
    "Дорога додому", "Відповіді з Біблії",
]
LANGS = [["uk"], ["uk", "ru"], ["en"], ["uk"], ["ru"], ["uk"], ["uk", "en"], ["uk"], ["uk"], ["uk"],
         ["ru", "uk"], ["uk"], ["uk"], ["uk"]]
SUBSCRIBERS = [125000, 12345, 1, None, 2, 980, 45000, None, 10000, 9999, 300, 21, None, 5]

SPEAKERS = [
    ("ivan-petrenko", "Іван Петренко", {"en": "Ivan Petrenko"}),
    ("olena-koval", "Олена Коваль", {}),
    ("andrii-bondar", "Андрій Бондар", {}),
    ("yevhen-ishchenko", "Євген Іщенко", {}),
    ("hanna-gava", "Ганна Ґава", {}),
    ("pavlo-melnyk", "Павло Мельник", {}),
    ("maria-shevchenko", "Марія Шевченко", {}),
    ("petro-tkachenko", "Петро Ткаченко", {}),
    ("yurii-kravets", "Юрій Кравець", {}),
    ("svitlana-lysenko", "Світлана Лисенко", {}),
    ("taras-hrytsenko", "Тарас Гриценко", {}),
    ("choir", "Хор", {}),
    ("oleh-moroz", "Олег МОРОЗ", {}),
    ("natalia-rudenko", "Наталія Руденко", {}),
]
TOPICS = [
    ("molytva", "Молитва", {"en": "Prayer", "ru": "Молитва"}),
    ("vira", "Віра", {"en": "Faith"}),
    ("simia", "Сім'я", {"en": "Family"}),
    ("velykden", "Великдень", {"en": "Easter"}),
    ("nadiia", "Надія", {"en": "Hope"}),
]


def iso(t):
    return t.strftime("%Y-%m-%dT%H:%M:%S.000Z")


def main():
    channels = []
    for i, title in enumerate(CHANNEL_TITLES, start=1):
        cid = "ch-%02d" % i
        channels.append({
            "id": cid, "youtubeChannelId": "UC" + ("%02d" % i) * 11, "title": title,
            "description": "Канал %s.\nПрограми та проповіді." % title if i % 3 else "",
            "avatarUrl": None, "languages": LANGS[i - 1], "primaryLanguage": LANGS[i - 1][0],
            "subscriberCount": SUBSCRIBERS[i - 1], "url": "https://www.youtube.com/@ch%02d" % i,
            "categorySlugs": [CATEGORIES[(i + k) % len(CATEGORIES)][0] for k in range(2)],
        })
    # ch-01 carries sermons and bible studies, so its chip offers exactly those.
    channels[0]["categorySlugs"] = ["sermons", "bible-study"]

    videos = []
    for n in range(60):
        ch = channels[n % len(channels)] if n >= 12 else channels[0]
        cat = CATEGORIES[(n * 3) % len(CATEGORIES)][0]
        if ch["id"] == "ch-01":
            cat = "sermons" if n % 2 == 0 else "bible-study"
        lang = ch["languages"][n % len(ch["languages"])]
        speaker = SPEAKERS[n % len(SPEAKERS)]
        topic = TOPICS[n % len(TOPICS)]
        role = "host" if (cat == "interviews" and n % 2 == 0) else "guest"
        video = {
            "id": "b%02d" % (n + 1), "youtubeId": ("yt%02dabcdefg" % (n + 1))[:11],
            "title": "%s: випуск %d" % (["Надія", "Gospel", "Слово", "Віра і життя"][n % 4], n + 1),
            "channelId": ch["id"], "channelTitle": ch["title"],
            "publishedAt": iso(NOW - timedelta(hours=5 + 7 * n)),
            "durationSeconds": 30 if cat == "shorts" else 300 + 97 * n,
            "language": lang, "categorySlugs": [cat], "thumbnailUrl": None,
            "liveStatus": "none", "embeddable": True,
            "tags": [
                {"kind": "person", "slug": speaker[0], "title": speaker[1], "_role": role},
                {"kind": "topic", "slug": topic[0], "title": topic[1]},
            ],
        }
        videos.append(video)
    # One scheduled broadcast on the first channel.
    videos[1]["liveStatus"] = "upcoming"
    videos[1]["scheduledStartAt"] = iso(NOW + timedelta(days=2))

    tags = []
    for slug, title, titles in SPEAKERS:
        mine = [v for v in videos if any(t["slug"] == slug for t in v["tags"])]
        by_lang = {}
        cats = {}
        for v in mine:
            by_lang[v["language"]] = by_lang.get(v["language"], 0) + 1
            key = (v["categorySlugs"][0], v["language"])
            entry = cats.setdefault(key, {"slug": key[0], "videos": 0, "hosted": 0, "language": key[1]})
            entry["videos"] += 1
            if any(t["slug"] == slug and t.get("_role") == "host" for t in v["tags"]):
                entry["hosted"] += 1
        tags.append({"kind": "person", "slug": slug, "title": title, "titles": titles,
                     "videos": len(mine),
                     "byLanguage": [{"language": k, "videos": c} for k, c in sorted(by_lang.items())],
                     "categories": list(cats.values())})
    # A speaker seen only in Russian, and one without categories.
    tags.append({"kind": "person", "slug": "ru-only", "title": "Сергей Иванов", "videos": 3,
                 "byLanguage": [{"language": "ru", "videos": 3}], "categories": []})
    tags.append({"kind": "person", "slug": "no-categories", "title": "Гість Програми", "videos": 2})
    for slug, title, titles in TOPICS:
        mine = [v for v in videos if any(t["slug"] == slug for t in v["tags"])]
        tags.append({"kind": "topic", "slug": slug, "title": title, "titles": titles,
                     "videos": len(mine)})

    collections = [
        {"slug": "easter", "title": "Великдень", "titles": {"en": "Easter"},
         "description": "Добірка до свята", "_home": True,
         "_videoIds": ["b03", "b05", "b07", "b09", "b11"]},
        {"slug": "gospel-mark", "title": "Євангеліє", "description": "",
         "_videoIds": ["b02", "b06", "b10", "b14", "b18"]},
        {"slug": "empty", "title": "Порожня добірка", "_videoIds": []},
    ]
    playlists = [
        {"id": "pl-hope-1", "title": "Недільні проповіді", "thumbnailUrl": None, "videoCount": 5,
         "channelId": "ch-01", "channelTitle": channels[0]["title"],
         "_videoIds": ["b05", "b01", "b09", "b03", "b07"]},
        {"id": "pl-hope-2", "title": "Біблійні уроки", "thumbnailUrl": None, "videoCount": 3,
         "channelId": "ch-01", "channelTitle": channels[0]["title"],
         "_videoIds": ["b04", "b06", "b08"]},
    ]

    catalogue = {
        "now": iso(NOW),
        "channels": channels,
        "categories": [{"slug": s, "title": t, "order": o} for s, t, o in CATEGORIES],
        "videos": videos,
        "tags": tags,
        "collections": collections,
        "playlists": playlists,
    }
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "..", "tests", "fixtures", "catalogue", "browse.json")
    with open(out, "w", encoding="utf-8") as f:
        json.dump(catalogue, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
