#include <QAccessible>
#include <QApplication>
#include <QPainterPath>
#include <QProcess>
#include <QRawFont>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "drawing/musicfont.h"
#include "drawing/scoreprint.h"
#include "ui/look/theme.h"
#include "ui/score/scoreview.h"
#include "ui/score/scorewords.h"
#include "ui/window/onscreen.h"

// The score as drawn: the notes where their pitches put them, the glyphs those of the font,
// the view drawing what is in view and finding the note under a click.
class TestScoreView : public QObject {
    Q_OBJECT

    Tuning tuning_;
    std::u16string text_;
    Mode scale_ = Mode::Chromatic;

    std::unique_ptr<ScoreView> view(const std::u16string& text, Mode scale) {
        text_ = text;
        scale_ = scale;
        tuning_ = Tuning{};
        tuning_.basefreq = basefreqhz;
        tuning_.applymode(scale);
        auto shown = std::make_unique<ScoreView>(
            tuning_, [this] { return text_; }, [this] { return scale_; });
        shown->setPalette(paletteof(Theme::Light, QPalette()));
        shown->resize(900, 400);
        shown->show();
        if (!QTest::qWaitForWindowExposed(shown.get())) return nullptr;
        return shown;
    }

    static void keep(const QImage& image, const char* name) {
        const QString folder = qEnvironmentVariable("ZIRPEL_SCREENSHOTS");
        if (!folder.isEmpty()) image.save(folder + QStringLiteral("/%1.png").arg(QLatin1String(name)));
    }

    // Whether the pixel is ink, not paper (the light theme's paper is near white).
    static bool inky(const QImage& image, QPointF at) {
        const QColor colour = image.pixelColor(at.toPoint());
        return colour.lightness() < 128;
    }

private slots:
    void initTestCase() {
        QVERIFY2(MusicFont::get().available(), "the music font (lilypond-fonts) is not installed");
    }

    // The glyphs at the code points the score uses are the ones it means: their outlines
    // have the boxes the table gives.
    void thefontholdstheglyphsmeant() {
        const QRawFont raw(MusicFont::get().file(), 1000);
        QVERIFY(raw.isValid());
        for (int glyph = 0; glyph < glyphcount; ++glyph) {
            const auto which = MusicFont::Glyph(glyph);
            const QList<quint32> indexes = raw.glyphIndexesForString(MusicFont::text(which));
            QVERIFY(indexes.size() == 1 && indexes[0] != 0);
            // A staff space is a quarter of the em.
            const QRectF box = raw.pathForGlyph(indexes[0]).boundingRect();
            const QRectF expected = MusicFont::bounds(which);
            const QRectF found(box.x() / 250, box.y() / 250, box.width() / 250, box.height() / 250);
            QVERIFY2(std::abs(found.left() - expected.left()) < 0.02 &&
                         std::abs(found.top() - expected.top()) < 0.02 &&
                         std::abs(found.width() - expected.width()) < 0.02 &&
                         std::abs(found.height() - expected.height()) < 0.02,
                     qPrintable(QStringLiteral("glyph %1: %2 %3 %4 %5")
                                    .arg(glyph)
                                    .arg(found.left())
                                    .arg(found.top())
                                    .arg(found.width())
                                    .arg(found.height())));
        }
    }

    // A scale in A major climbs the bass staff a line or space per letter, from the first
    // space to the first ledger line above; the heads are drawn there and nowhere near.
    void headsstandattheirpitches() {
        auto shown = view(u"qwertyuiop", Mode::Major);
        QVERIFY(shown);
        const EngravedScore& score = shown->score();
        QCOMPARE(score.score.clef, Clef::Bass);
        const QImage image = shown->viewport()->grab().toImage();
        keep(image, "amajor");
        const double space = shown->staffspace() * image.devicePixelRatio();
        const ScoreFlow& flow = shown->flow();
        for (std::size_t letter = 0; letter < 10; ++letter) {
            // Position 1 (A2) to 10 (C♯4), half a space a step up from the bottom line, which
            // is 4 spaces below the top line.
            const int position = int(letter) + 1;
            const EventAt event = score.events()[letter];
            const double x = (flow.headx(event) + 0.65) * space;
            const double head = (flow.y(0, 8) + 4 - position / 2.0) * space;
            QVERIFY2(inky(image, {x, head}), qPrintable(QStringLiteral("no head for letter %1").arg(letter)));
            const double away = (position % 2 == 0 ? 3 : 4) / 2.0 * space;
            QVERIFY2(!inky(image, {x, head - away}) && !inky(image, {x, head + away}),
                     qPrintable(QStringLiteral("letter %1 drawn at another height").arg(letter)));
        }
    }

    // The note being heard stands out in either theme: drawn in the highlight's colours,
    // readable on it; the rest of the score in the text's colours.
    void highlightisreadableineachtheme() {
        for (const Theme theme : {Theme::Light, Theme::Dark}) {
            auto shown = view(u"qwe,r tY", Mode::Minor);
            QVERIFY(shown);
            const QPalette colours = paletteof(theme, QPalette());
            shown->setPalette(colours);
            shown->setzoom(200);
            shown->sethighlight(1);
            const QImage image = shown->viewport()->grab().toImage();
            keep(image, theme == Theme::Dark ? "dark" : "light");
            const QRect column = shown->characterrect(1);
            const QRect other = shown->characterrect(4);
            int highlight = 0, highlightedink = 0, paperinother = 0, inkinother = 0;
            for (int y = column.top(); y < column.bottom(); ++y)
                for (int x = column.left(); x < column.right(); ++x) {
                    const QColor at = image.pixelColor(QPoint(x, y) * image.devicePixelRatio());
                    highlight += at == colours.color(QPalette::Highlight);
                    highlightedink += at == colours.color(QPalette::HighlightedText);
                }
            for (int y = other.top(); y < other.bottom(); ++y)
                for (int x = other.left(); x < other.right(); ++x) {
                    const QColor at = image.pixelColor(QPoint(x, y) * image.devicePixelRatio());
                    paperinother += at == colours.color(QPalette::Base);
                    inkinother += at == colours.color(QPalette::Text);
                }
            QVERIFY2(highlight > column.width() * column.height() / 2 && highlightedink > 20,
                     qPrintable(QStringLiteral("%1 %2").arg(highlight).arg(highlightedink)));
            QVERIFY(paperinother > other.width() * other.height() / 2 && inkinother > 20);
            QVERIFY(contrastratio(colours.color(QPalette::Highlight),
                                  colours.color(QPalette::HighlightedText)) >= readablecontrast);
        }
    }

    // The longest text: the end of the score is far below the view, and highlighting its last
    // note brings that note into view.
    void highlightscrollsthelongesttextintoview() {
        std::u16string text;
        const std::u16string pattern = u"qwertyuiop asdfghjkl, ZXCVBNM.\r\n";
        while (text.size() + pattern.size() <= 32766) text += pattern;
        while (text.size() < 32766) text += u'q';
        auto shown = view(text, Mode::HarmonicMinor);
        QVERIFY(shown);
        const std::size_t last = text.size() - 1;
        QVERIFY(!shown->viewport()->rect().contains(shown->characterrect(last)));
        shown->sethighlight(int(last));
        QVERIFY(shown->viewport()->rect().contains(shown->characterrect(last)));
        QVERIFY(shown->verticalScrollBar()->value() > 0);
        // Back to the start: the view comes back up.
        shown->sethighlight(0);
        QVERIFY(shown->viewport()->rect().contains(shown->characterrect(0)));
    }

    // Texts with no note: the empty text (a bar of rests), line breaks alone, punctuation
    // alone. Each is drawn, clicks find only its characters, and its end takes the caret.
    void textswithoutnotes() {
        for (const std::u16string& text :
             {std::u16string(), std::u16string(u"\r\n\r\n"), std::u16string(u".,;!?")}) {
            auto shown = view(text, Mode::Major);
            QVERIFY(shown);
            QCOMPARE(shown->score().characters, text.size());
            QCOMPARE(shown->score().score.bars.size(), std::size_t(1));
            shown->setcaret(text.size());
            shown->sethighlight(int(text.size()) - 1);
            const QImage image = shown->viewport()->grab().toImage();
            QVERIFY(!image.isNull());
            QVERIFY(shown->characterrect(text.size()).isEmpty());
            QSignalSpy clicked(shown.get(), &ScoreView::clicked);
            // The bar is one whole rest, standing for the silence from the text's first
            // character on: a click on it puts the caret before that character.
            const ScoreFlow& flow = shown->flow();
            const EventAt last{0, shown->score().score.bars[0].size() - 1};
            const QPointF rest(flow.headx(last) + 0.5, flow.y(0, 4));
            QTest::mouseClick(shown->viewport(), Qt::LeftButton, {}, (rest * shown->staffspace()).toPoint());
            QCOMPARE(clicked.size(), 1);
            QCOMPARE(clicked.first().at(0).value<std::size_t>(), std::size_t(0));
        }
    }

    // A click on a note or rest says the character that plays it; one beside the staves none.
    void clickfindsthecharacter() {
        auto shown = view(u"qw e,rt\r\nyu", Mode::Chromatic);
        QVERIFY(shown);
        QSignalSpy clicked(shown.get(), &ScoreView::clicked);
        for (const std::size_t character :
             {std::size_t(0), std::size_t(2), std::size_t(4), std::size_t(5), std::size_t(9)}) {
            const QRect column = shown->characterrect(character);
            QTest::mouseClick(shown->viewport(), Qt::LeftButton, {}, column.center());
            QCOMPARE(clicked.size(), 1);
            QCOMPARE(clicked.takeFirst().at(0).value<std::size_t>(), character);
        }
        // Left of the first system's bars (on the clef), and below the last system.
        QTest::mouseClick(shown->viewport(), Qt::LeftButton, {},
                          QPoint(5, shown->characterrect(0).center().y()));
        QTest::mouseClick(shown->viewport(), Qt::LeftButton, {},
                          QPoint(shown->characterrect(0).center().x(), shown->viewport()->height() - 2));
        QCOMPARE(clicked.size(), 0);
    }

    // The score in words, for a screen reader: each bar an item read as its notes and rests,
    // the first with the key and the time, each note an item of its bar; the arrow keys move
    // through them and Enter puts the caret at the note's letter.
    void scoreisreadinwords() {
        auto shown = view(u"qw       Q", Mode::Chromatic);
        QVERIFY(shown);
        const EngravedScore& score = shown->score();
        QCOMPARE(scorewords::bar(score, 0, NoteNaming::English),
                 QStringLiteral(
                     "Bar 1: A 2 sixteenth, A sharp 2 sixteenth, eighth rest, quarter rest, sixteenth rest, "
                     "A sharp 2 sixteenth, eighth rest, quarter rest; no key, 4/4"));
        QCOMPARE(scorewords::event(score.score.bars[0][1], NoteNaming::German),
                 QStringLiteral("Ais 2 sixteenth"));
        Tuning minor = tuningof(Mode::HarmonicMinor);
        minor.transpose = -1;
        const EngravedScore gsharp = engraved(u"qu...u", minor, Mode::HarmonicMinor);
        QVERIFY(scorewords::bar(gsharp, 0, NoteNaming::English)
                    .endsWith(QStringLiteral("; key G sharp minor, 4/4")));
        QCOMPARE(scorewords::event(gsharp.score.bars[0][4], NoteNaming::English),
                 QStringLiteral("F double sharp 3 thirty-second, tied"));
        QCOMPARE(scorewords::event(engraved(u"", minor, Mode::Major).score.bars[0][0], NoteNaming::English),
                 QStringLiteral("whole-bar rest"));

        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(shown.get());
        QVERIFY(window);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->childCount(), 1);
        QAccessibleInterface* read = window->child(0);
        QCOMPARE(read->role(), QAccessible::List);
        QCOMPARE(read->parent(), window);
        QCOMPARE(read->childCount(), int(score.score.bars.size()));
        QCOMPARE(read->child(0)->text(QAccessible::Name), scorewords::bar(score, 0, NoteNaming::English));
        QCOMPARE(read->indexOfChild(read->child(0)), 0);
        QCOMPARE(read->child(0)->child(1)->text(QAccessible::Name), QStringLiteral("A sharp 2 sixteenth"));
        QCOMPARE(read->child(0)->child(1)->parent(), read->child(0));

        // The keys: the score takes them once the player goes to it.
        shown->setFocus();
        QVERIFY(shown->hasFocus());
        QCOMPARE(shown->currentbar(), std::size_t(0));
        QTest::keyClick(shown.get(), Qt::Key_Right);
        QTest::keyClick(shown.get(), Qt::Key_Right);
        QVERIFY(shown->onevent());
        QCOMPARE(shown->currentevent(), std::size_t(1));
        QCOMPARE(window->focusChild()->text(QAccessible::Name), QStringLiteral("A sharp 2 sixteenth"));
        QTest::keyClick(shown.get(), Qt::Key_Down);
        QCOMPARE(shown->currentbar(), std::size_t(0));  // the only bar
        QSignalSpy clicked(shown.get(), &ScoreView::clicked);
        QTest::keyClick(shown.get(), Qt::Key_Left);
        QTest::keyClick(shown.get(), Qt::Key_Right);
        for (int i = 0; i < 4; ++i) QTest::keyClick(shown.get(), Qt::Key_Right);
        QCOMPARE(window->focusChild()->text(QAccessible::Name), QStringLiteral("sixteenth rest"));
        QTest::keyClick(shown.get(), Qt::Key_Right);
        QTest::keyClick(shown.get(), Qt::Key_Return);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.first().at(0).value<std::size_t>(),
                 std::size_t(9));  // Q, the text's tenth character
    }

    // A window placed or sized beyond its screen (a remembered place from a larger screen, a
    // scale factor) is brought wholly onto it; one that fits stays where it is.
    void windowsopenonthescreen() {
        const QRect screen(0, 0, 1280, 1024);
        QCOMPARE(fitinto(QRect(100, 100, 900, 420), screen), QRect(100, 100, 900, 420));
        QCOMPARE(fitinto(QRect(900, 800, 900, 420), screen), QRect(380, 604, 900, 420));
        QCOMPARE(fitinto(QRect(-50, -20, 16000, 16000), screen), screen);
        QCOMPARE(fitinto(QRect(10, 10, 500, 300), QRect(1280, 0, 1920, 1080)), QRect(1280, 10, 500, 300));
        auto shown = view(u"qwe", Mode::Major);
        QVERIFY(shown);
        shown->resize(16000, 16000);
        shown->move(5000, 5000);
        keeponscreen(*shown);
        const QRect available = shown->screen()->availableGeometry();
        QVERIFY2(available.contains(shown->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                            .arg(shown->x())
                                                                            .arg(shown->y())
                                                                            .arg(shown->width())
                                                                            .arg(shown->height())));
    }

    // The score as PDF: one page for a short text, many for the longest, each page drawn (a
    // reader of PDF finds the title and the staves' ink on it).
    void pdfholdsthescoreonitspages() {
        QTemporaryDir dir;
        struct Case {
            const char* name;
            std::u16string text;
            int fewest, most;
        };
        std::u16string longest;
        while (longest.size() < 32766) longest += u"qwertyuiop ";
        longest.resize(32766);
        const std::vector<Case> cases{
            {"empty", u"", 1, 1}, {"short", u"qwe rty", 1, 1}, {"longest", longest, 20, 200}};
        for (const Case& each : cases) {
            Tuning tuning;
            tuning.basefreq = basefreqhz;
            const QString path = dir.filePath(QLatin1String(each.name) + QStringLiteral(".pdf"));
            QString error;
            QVERIFY2(writescorepdf(engraved(each.text, tuning, Mode::Chromatic), QStringLiteral("Tune <&>"),
                                   path, error),
                     qPrintable(error));
            QProcess info;
            info.start(QStringLiteral("pdfinfo"), {path});
            QVERIFY2(info.waitForFinished(60000) && info.exitCode() == 0,
                     "pdfinfo (poppler-utils) is missing or failed");
            const QString out = QString::fromUtf8(info.readAllStandardOutput());
            const QRegularExpressionMatch pages =
                QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
            QVERIFY2(pages.hasMatch(), qPrintable(out));
            const int count = pages.captured(1).toInt();
            QVERIFY2(count >= each.fewest && count <= each.most,
                     qPrintable(QStringLiteral("%1: %2 pages").arg(QLatin1String(each.name)).arg(count)));
            QVERIFY(out.contains(QStringLiteral("Tune <&>")));
            // The first page as an image: the title's ink above five staff lines.
            QProcess render;
            render.start(QStringLiteral("pdftoppm"),
                         {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"),
                          QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                          QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-png"), path,
                          dir.filePath(QLatin1String(each.name))});
            QVERIFY(render.waitForFinished(60000) && render.exitCode() == 0);
            const QString page = dir.filePath(QLatin1String(each.name) + QStringLiteral(".png"));
            const QImage image(page);
            QVERIFY2(!image.isNull(), qPrintable(page));
            keep(image, each.name);
            // Rows with ink across much of the width: the staff lines of the first system (a
            // lone bar of rest is not stretched across the page).
            int lines = 0;
            for (int y = 0; y < image.height() / 3; ++y) {
                int ink = 0;
                for (int x = 0; x < image.width(); ++x) ink += qGray(image.pixel(x, y)) < 200;
                lines += ink > image.width() / 8;
            }
            QVERIFY2(lines >= 5, qPrintable(QStringLiteral("%1 rows of staff").arg(lines)));
        }
        // A file that cannot be written is said, and nothing is left behind.
        QString error;
        QVERIFY(!writescorepdf(engraved(u"q", Tuning{}, Mode::Chromatic), QStringLiteral("t"),
                               dir.filePath(QStringLiteral("no/such.pdf")), error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_MAIN(TestScoreView)
#include "tst_scoreview.moc"
