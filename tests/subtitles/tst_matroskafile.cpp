/*
 * Builds small Matroska films in memory and checks what MatroskaFile makes of them. The helpers
 * write nested elements, and film joins them into a header, a track, one cluster and an index. The
 * blocks test follows a read to its end: open, list the tracks, check the index, read track 1,
 * then turn the result into SubRip text and rows. The other tests cut a film short or give bytes
 * that must not open.
 */
#include "ReaderTestRows.h"
#include "subtitles/SubtitleTrack.h"
#include "subtitles/embedded/EmbeddedTextConversion.h"
#include "subtitles/embedded/MatroskaFile.h"
#include "subtitles/embedded/MemoryByteSource.h"

#include <QTest>

// The Matroska reader on small films written here byte by byte, for what the muxers at hand do
// not write: stripped headers, laced and damaged blocks, an index without relative positions,
// encryption, blocks without a duration.
class TestMatroskaFile : public QObject
{
    Q_OBJECT

    static QByteArray element(quint32 id, const QByteArray &data)
    {
        // An ID carries its own length marker, so just its leading zero bytes are dropped: 0xA3
        // gives one byte, 0x1A45DFA3 four. Once a byte is written, later zero bytes are kept.
        QByteArray bytes;
        for (int shift = 24; shift >= 0; shift -= 8) {
            if (id >> shift || !bytes.isEmpty())
                bytes += char((id >> shift) & 0xFF);
        }
        // The size in eight bytes, as a muxer that does not know it yet would write it.
        bytes += char(0x01);
        for (int shift = 48; shift >= 0; shift -= 8)
            bytes += char((quint64(data.size()) >> shift) & 0xFF);
        return bytes + data;
    }
    static QByteArray number(quint32 id, quint64 value)
    {
        // A number takes eight bytes whatever its value. film relies on that, since an element's
        // length then does not depend on the position written in it.
        QByteArray data;
        for (int shift = 56; shift >= 0; shift -= 8)
            data += char((value >> shift) & 0xFF);
        return element(id, data);
    }

    // A block of track 1: relative time, flags and the frame.
    static QByteArray block(qint16 ticks, quint8 flags, const QByteArray &frame)
    {
        // 0x81 is track number 1 in its one-byte form; the time follows with the high byte first.
        // The cast to quint16 makes the shift work on the bit pattern of a negative time.
        QByteArray data;
        data += char(0x81);
        data += char(quint16(ticks) >> 8);
        data += char(ticks & 0xFF);
        data += char(flags);
        return data + frame;
    }

    struct Event
    {
        qint16 ticks;
        QByteArray frame;
        int durationMs = -1; // -1: a SimpleBlock without a duration
        quint8 flags = 0;
        quint64 track = 1;
    };

    // One cluster at 10 s, the events in it, and an index with a cue for each event.
    static QByteArray film(
        const QByteArray &encodings, const QList<Event> &events, bool relativePositions = true)
    {
        const QByteArray ebml = element(0x1A45DFA3, element(0x4282, "matroska"));
        // Sets a tick to 1,000,000 ns, so the cluster's 10000 is 10 s and an event's ticks are
        // milliseconds from there.
        const QByteArray info = element(0x1549A966, number(0x2AD7B1, 1000000));
        QByteArray entry = number(0xD7, 1) + number(0x83, 0x11) + element(0x86, "S_TEXT/UTF8");
        if (!encodings.isEmpty())
            entry += element(0x6D80, encodings);
        const QByteArray tracks = element(0x1654AE6B, element(0xAE, entry));

        QByteArray clusterData = number(0xE7, 10000);
        QList<qint64> relative;
        for (const Event &event : events) {
            // Taken before the block is added: a relative position counts from the start of the
            // cluster's data to the block's first byte.
            relative.append(clusterData.size());
            QByteArray blockBytes = block(event.ticks, event.flags, event.frame);
            // Puts the event's track in place of track 1. The high bit marks a one-byte number, so
            // the track must stay below 127.
            blockBytes[0] = char(0x80 | event.track);
            if (event.durationMs < 0) {
                clusterData += element(0xA3, blockBytes);
            } else {
                clusterData += element(
                    0xA0, element(0xA1, blockBytes) + number(0x9B, quint64(event.durationMs)));
            }
        }
        const QByteArray cluster = element(0x1F43B675, clusterData);
        // A seek head first, as muxers write it: the index comes after the cluster.
        auto seekHead = [](quint64 cuesPosition) {
            return element(0x114D9B74,
                element(0x4DBB,
                    element(0x53AB, QByteArray::fromHex("1C53BB6B"))
                        + number(0x53AC, cuesPosition)));
        };
        // Positions count from the start of the segment's data, so the EBML header is left out.
        // The seek head stands before what it points to, so its size is taken from one with
        // position 0; the real one below is as long because number has a fixed width.
        const qint64 headSize = seekHead(0).size();
        const qint64 clusterPosition = headSize + info.size() + tracks.size();
        QByteArray cues;
        for (qsizetype i = 0; i < events.size(); ++i) {
            // Each cue names track 1, even for an event of another track; that is how a test makes
            // the index point at a foreign block.
            QByteArray positions = number(0xF7, 1) + number(0xF1, quint64(clusterPosition));
            if (relativePositions)
                positions += number(0xF0, quint64(relative[i]));
            cues += element(
                0xBB, number(0xB3, quint64(10000 + events[i].ticks)) + element(0xB7, positions));
        }
        const QByteArray head = seekHead(quint64(clusterPosition + cluster.size()));
        return ebml
            + element(0x18538067, head + info + tracks + cluster + element(0x1C53BB6B, cues));
    }

    static QByteArray compression(quint64 algorithm, const QByteArray &settings, quint64 type = 0)
    {
        // With algorithm 3, settings is the start of the text that was cut from each frame. A type
        // of 1 declares encryption instead of compression.
        QByteArray compression = number(0x4254, algorithm);
        if (!settings.isEmpty())
            compression += element(0x4255, settings);
        return element(0x6240, number(0x5033, type) + element(0x5034, compression));
    }

private slots:
    void blocks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<EmbeddedReadProblem>("problem");

        const QList<Event> two { { 0, "one", 1000 }, { 2000, "two", 500 } };
        const Rows twoRows { { "1", "00:00:10,000", "00:00:11,000", "one", "", "" },
            { "2", "00:00:12,000", "00:00:12,500", "two", "", "" } };
        QTest::newRow("plain") << film({}, two) << twoRows << EmbeddedReadProblem::None;
        QTest::newRow("no relative positions: the cluster is walked")
            << film({}, two, false) << twoRows << EmbeddedReadProblem::None;
        QTest::newRow("a stripped header comes back")
            << film(compression(3, "Good "), { { 0, "morning", 1000 } })
            << Rows { { "1", "00:00:10,000", "00:00:11,000", "Good morning", "", "" } }
            << EmbeddedReadProblem::None;
        // The first event stops where the second starts, at 11.5 s; the second has no successor
        // and gets 5 s, to 16.5 s.
        QTest::newRow("without durations: until the next, the last 5 s")
            << film({}, { { 0, "one" }, { 1500, "two" } })
            << Rows { { "1", "00:00:10,000", "00:00:11,500", "one", "", "" },
                   { "2", "00:00:11,500", "00:00:16,500", "two", "", "" } }
            << EmbeddedReadProblem::None;
        QTest::newRow("a laced block is refused, the others kept")
            << film({}, { { 0, "one", 1000 }, { 2000, "two", 500, 0x02 } })
            << Rows { { "1", "00:00:10,000", "00:00:11,000", "one", "", "" } }
            << EmbeddedReadProblem::Unsupported;
        // The first cue leads to a block of track 2. That frame must not become a row, the second
        // is still read, and the problem is reported.
        QTest::newRow("a block of another track where the index points")
            << film({}, { { 0, "one", 1000, 0, 2 }, { 2000, "two", 500 } })
            << Rows { { "1", "00:00:12,000", "00:00:12,500", "two", "", "" } }
            << EmbeddedReadProblem::Damaged;
        QTest::newRow("encrypted")
            << film(compression(0, {}, 1), two) << Rows {} << EmbeddedReadProblem::Unsupported;
        QTest::newRow("damaged zlib")
            << film(compression(0, {}), two) << Rows {} << EmbeddedReadProblem::Damaged;
    }
    void blocks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Rows, rows);
        QFETCH(EmbeddedReadProblem, problem);
        MemoryByteSource source(bytes);
        MatroskaFile file(source);
        QVERIFY(file.open());
        QCOMPARE(file.subtitleTracks().size(), 1);
        QVERIFY(file.hasIndexFor(1));
        const EmbeddedTrackRead read = file.readTrack(1);
        QCOMPARE(read.problem, problem);
        // The detail text is there exactly when a problem is reported, also when some rows were
        // read.
        QCOMPARE(read.detail.isEmpty(), problem == EmbeddedReadProblem::None);
        SubtitleTrack track;
        readSidecarText(sidecarTextOf(EmbeddedTextFormat::SubRip, read), track);
        QCOMPARE(rowsOf(track), rows);
    }

    // Every cut of a film gives what it can and a word, never more than the whole.
    void everyCut()
    {
        const QByteArray whole = film({}, { { 0, "one", 1000 }, { 2000, "two", 500 } });
        for (qsizetype size = 0; size < whole.size(); ++size) {
            MemoryByteSource source(QByteArrayView(whole).first(size));
            MatroskaFile file(source);
            if (!file.open() || file.subtitleTracks().isEmpty())
                continue;
            // The loop stops one byte short of the whole, so each film that gets here lacks its
            // end and must say so. Shorter cuts may fail to open or show no track.
            QVERIFY(file.isTruncated());
            const EmbeddedTrackRead read = file.readTrack(1);
            QVERIFY(read.packets.size() <= 2);
        }
    }

    void notMatroska_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nHi\n");
        // The last two rows have a well-formed header: one names another document type, the other
        // has nothing after it. Both must fail in open and leave an error text.
        QTest::newRow("another document type") << element(0x1A45DFA3, element(0x4282, "tiff"));
        QTest::newRow("no segment") << element(0x1A45DFA3, element(0x4282, "webm"));
    }
    void notMatroska()
    {
        QFETCH(QByteArray, bytes);
        MemoryByteSource source(bytes);
        MatroskaFile file(source);
        QVERIFY(!file.open());
        QVERIFY(!file.errorText().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMatroskaFile)
#include "tst_matroskafile.moc"
