#include <QTemporaryDir>
#include <QtTest>

#include "document/snapshotstore.h"
#include "perform/tune.h"
#include "piece/piece.h"
#include "support/fakedialogs.h"
#include "support/fakes.h"
#include "support/files.h"

// The piece without a window: its mode and scale, what it hands Export and the score in one
// value, the unsaved work it keeps and takes back, and closing it.
namespace {
// The letters in degree order: a tune of them tells two tunings apart.
const std::u16string everyletter = u"qwertyuiopasdfghjklzxcvbnm";

// A piece on fakes, as the window puts it together.
struct PieceRig {
    FakeTones tones;
    FakeKeys keys;
    FakeTextBox text;
    FakeTimer play, record;
    FakeDialogs dialogs;
    CommonDialog dialog{dialogs};
    Piece piece{dialog, text, tones, keys, play, record, dialogs};
    int retunes = 0;
    QStringList settled;
    PieceRig() {
        text.onchange = [this] { piece.changed(); };
        piece.onretuned([this] { ++retunes; });
        piece.onsettled([this] { settled << dialog.FileName; });
    }
};

bool sametuning(const Tuning& a, const Tuning& b) {
    return tunesteps(everyletter, a) == tunesteps(everyletter, b);
}
}  // namespace

Q_DECLARE_METATYPE(Mode)
Q_DECLARE_METATYPE(std::vector<Mode>)
Q_DECLARE_METATYPE(std::deque<Dialogs::UnsavedAnswer>)

class TestPiece : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString file(const char* name) { return dir_.filePath(QString::fromLatin1(name)); }

private slots:
    // The modes chosen in turn, the one chosen last shown and the scale the letters play: Word
    // Based keeps the scale before it. The same holds for the work kept, once it is taken back
    // by another run.
    void modes_data() {
        QTest::addColumn<std::vector<Mode>>("chosen");
        QTest::addColumn<Mode>("scale");
        QTest::newRow("a mode") << std::vector{Mode::Major} << Mode::Major;
        QTest::newRow("another after it")
            << std::vector{Mode::Major, Mode::HarmonicMinor} << Mode::HarmonicMinor;
        QTest::newRow("Word Based first") << std::vector{Mode::WordBased} << Mode::Chromatic;
        QTest::newRow("Word Based over Minor") << std::vector{Mode::Minor, Mode::WordBased} << Mode::Minor;
        QTest::newRow("Word Based, then Whole Tone")
            << std::vector{Mode::Minor, Mode::WordBased, Mode::WholeTone} << Mode::WholeTone;
    }
    void modes() {
        QFETCH(std::vector<Mode>, chosen);
        QFETCH(Mode, scale);
        const QString folder = dir_.filePath(QStringLiteral("modes-%1").arg(QTest::currentDataTag()));
        Snapshot kept;
        {
            PieceRig rig;
            for (const Mode mode : chosen) rig.piece.choosemode(mode);
            QCOMPARE(rig.retunes, int(chosen.size()));
            QCOMPARE(rig.piece.mode(), chosen.back());
            QCOMPARE(rig.piece.scale(), scale);
            QVERIFY(sametuning(rig.piece.rendition().tuning, tuningof(scale)));
            QCOMPARE(rig.piece.rendition().scale, scale);
            // A run that ends without saving leaves its work behind.
            SnapshotStore gone(folder);
            rig.piece.keepwork(gone);
            rig.text.setText(u"qwe");
            const std::optional<Snapshot> work = rig.piece.unsavedwork();
            QVERIFY(work);
            QString error;
            QVERIFY2(gone.write(encodesnapshot(*work), error), qPrintable(error));
            kept = *work;
        }
        PieceRig next;
        SnapshotStore store(folder);
        next.piece.keepwork(store);
        next.dialogs.recoveranswers = {Dialogs::RecoverAnswer::Recover};
        QVERIFY(next.piece.offerrecovery());
        QCOMPARE(next.text.content, std::u16string(u"qwe"));
        QCOMPARE(next.piece.mode(), chosen.back());
        QCOMPARE(next.piece.scale(), scale);
        QVERIFY(sametuning(next.piece.tuning(), tuningof(scale)));
        QVERIFY(next.piece.file().modified());
        QVERIFY(next.dialogs.messages.isEmpty());
    }

    // Export, Print and the score are handed the piece as it plays now: its text, the tuning
    // with the transpose, the scale, the tempo and the voice.
    void renditionisthepieceasitplays() {
        PieceRig rig;
        rig.text.setText(u"qw e\r\nR");
        rig.piece.choosemode(Mode::Minor);
        rig.piece.tuning().transpose = -3;
        rig.piece.retuned();
        rig.piece.performer().settempo(150);
        rig.piece.voices().choosevoice(Voice::Square);
        const Rendition now = rig.piece.rendition();
        QCOMPARE(now.text, std::u16string(u"qw e\r\nR"));
        QCOMPARE(now.scale, Mode::Minor);
        QCOMPARE(now.tempopercent, 150);
        QCOMPARE(now.sound.voice, Voice::Square);
        Tuning moved = tuningof(Mode::Minor);
        moved.transpose = -3;
        QVERIFY(sametuning(now.tuning, moved));
        QVERIFY(!sametuning(now.tuning, tuningof(Mode::Minor)));
        // What Go! plays is what the rendition's timeline says.
        rig.piece.performer().go();
        QVERIFY(rig.tones.tune);
        QVERIFY(*rig.tones.tune == tunesteps(now.text, now.tuning, now.tempopercent));
    }

    // A file opened is the piece's until another is: its name is the dialog's, its line breaks
    // are kept in what is saved and in the work kept, and opening or saving settles it.
    void afileisthepieces() {
        PieceRig rig;
        writefile(file("tune.txt"), "qw\ner\n");
        QVERIFY(rig.piece.open(file("tune.txt")));
        QCOMPARE(rig.dialog.FileName, file("tune.txt"));
        QCOMPARE(rig.settled, QStringList{file("tune.txt")});
        QCOMPARE(rig.piece.rendition().text, std::u16string(u"qw\ner\n"));
        QVERIFY(!rig.piece.unsavedwork());
        // As the text box holds it, every line break CR LF.
        rig.text.setText(u"qw\r\ner\r\nty");
        const std::optional<Snapshot> work = rig.piece.unsavedwork();
        QVERIFY(work);
        QCOMPARE(work->filename, file("tune.txt"));
        QCOMPARE(work->linebreaks, LineBreaks::Lf);
        QVERIFY(rig.piece.file().save());
        QCOMPARE(bytesof(file("tune.txt")), QByteArray("qw\ner\nty"));
        QCOMPARE(rig.settled.size(), 2);
        QVERIFY(!rig.piece.unsavedwork());
        // A file that cannot be opened leaves the piece as it was.
        QVERIFY(!rig.piece.open(file("missing.txt")));
        QCOMPARE(rig.dialog.FileName, file("tune.txt"));
        QCOMPARE(rig.dialogs.messages.size(), 1);
    }

    // Closing ends a recording, and asks about a changed text only: what the user answers
    // decides whether the piece may go.
    void closing_data() {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<std::deque<Dialogs::UnsavedAnswer>>("answers");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("asked");
        using A = Dialogs::UnsavedAnswer;
        QTest::newRow("unchanged") << false << std::deque<A>{} << true << 0;
        QTest::newRow("changed, discarded") << true << std::deque<A>{A::Discard} << true << 1;
        QTest::newRow("changed, cancelled") << true << std::deque<A>{A::Cancel} << false << 1;
        // Save with no name asks for one; none given, nothing is saved and the piece stays.
        QTest::newRow("changed, saved nowhere") << true << std::deque<A>{A::Save} << false << 1;
    }
    void closing() {
        QFETCH(bool, changed);
        QFETCH(std::deque<Dialogs::UnsavedAnswer>, answers);
        QFETCH(bool, closes);
        QFETCH(int, asked);
        PieceRig rig;
        if (changed) rig.text.setText(u"qwe");
        rig.piece.performer().record();
        QVERIFY(rig.piece.performer().recording());
        rig.dialogs.unsavedanswers = answers;
        QCOMPARE(rig.piece.mayclose(), closes);
        QCOMPARE(rig.dialogs.unsavedasked, asked);
        QVERIFY(!rig.piece.performer().recording());
    }
};

QTEST_GUILESS_MAIN(TestPiece)
#include "tst_piece.moc"
