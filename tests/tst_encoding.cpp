// The encoders without Qt that the web edition shares: each must write the very bytes the
// desktop's Qt and libsndfile writers wrote, so that an exported file is the same wherever
// it was made.
#include <QDomDocument>
#include <QTemporaryDir>
#include <QXmlStreamWriter>
#include <QtTest>
#include <cmath>
#include <limits>

#include "document/audiofile.h"
#include "encoding/scoresvg.h"
#include "encoding/wavbytes.h"
#include "encoding/xmlwriter.h"

class TestEncoding : public QObject {
    Q_OBJECT
private slots:
    // One document built through both writers, from a table of titles that XML must escape
    // or cannot hold, nested and empty elements, attributes and text.
    void xmlisqtsxml_data() {
        QTest::addColumn<QString>("title");
        QTest::newRow("plain") << QStringLiteral("Song");
        QTest::newRow("empty") << QString();
        QTest::newRow("markup") << QStringLiteral("a&b <c> \"d\" 'e'");
        QTest::newRow("whitespace") << QStringLiteral("tab\there\nline\rreturn");
        QTest::newRow("control characters") << QStringLiteral("bell\x07, escape\x1b, nul") + QChar(0);
        QTest::newRow("beyond ASCII") << QStringLiteral("Größe ♪ 音楽 🎵");
    }
    void xmlisqtsxml() {
        QFETCH(QString, title);
        const std::string utf8 = title.toStdString();
        QByteArray qt;
        QXmlStreamWriter q(&qt);
        q.setAutoFormatting(true);
        q.setAutoFormattingIndent(1);
        q.writeStartDocument(QStringLiteral("1.0"), false);
        q.writeDTD(QStringLiteral("<!DOCTYPE x>"));
        XmlWriter x;
        x.startdocument("<!DOCTYPE x>");
        q.writeStartElement(QStringLiteral("root"));
        x.start("root");
        q.writeAttribute(QStringLiteral("name"), title);
        x.attribute("name", utf8);
        q.writeTextElement(QStringLiteral("title"), title);
        x.textelement("title", utf8);
        q.writeStartElement(QStringLiteral("nothing"));
        x.start("nothing");
        q.writeEndElement();
        x.end();
        q.writeStartElement(QStringLiteral("deeper"));
        x.start("deeper");
        q.writeEmptyElement(QStringLiteral("rest"));
        x.empty("rest");
        q.writeAttribute(QStringLiteral("measure"), QStringLiteral("yes"));
        x.attribute("measure", "yes");
        q.writeStartElement(QStringLiteral("beam"));
        x.start("beam");
        q.writeAttribute(QStringLiteral("number"), QStringLiteral("1"));
        x.attribute("number", "1");
        q.writeCharacters(title);
        x.text(utf8);
        q.writeEndElement();
        x.end();
        q.writeEmptyElement(QStringLiteral("last"));
        x.empty("last");
        q.writeEndDocument();  // closes deeper and root
        x.enddocument();
        QCOMPARE(QByteArray::fromStdString(x.bytes()), qt);
    }

    // Samples through libsndfile's WAV writer and through wavbytes(): the same file, rounding
    // and clipping included.
    void wavislibsndfileswav() {
        std::vector<float> samples = {0.0f,
                                      1.0f,
                                      -1.0f,
                                      1.5f,
                                      -1.5f,
                                      0.5f,
                                      -0.5f,
                                      1e-6f,
                                      -1e-6f,
                                      0.5f / 32767,
                                      1.5f / 32767,
                                      -2.5f / 32767,
                                      0.99999f,
                                      -0.99999f,
                                      std::numeric_limits<float>::infinity(),
                                      -std::numeric_limits<float>::infinity()};
        for (int i = 0; i < 4800; ++i) samples.push_back(0.7f * std::sin(i * 0.0577f));
        for (const int rate : {48000, 44100}) {
            QTemporaryDir dir;
            const QString path = dir.filePath(QStringLiteral("t.wav"));
            AudioWriter writer(path, AudioFormat::Wav, rate);
            QVERIFY(writer.isopen());
            QVERIFY(writer.write(samples.data(), samples.size()));
            QVERIFY(writer.commit());
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(QByteArray::fromStdString(wavbytes(samples, rate)), file.readAll());
        }
        QCOMPARE(QByteArray::fromStdString(wavbytes({}, 48000)).size(), 44);
    }

    // The score as SVG holds every sign of every system and nothing else, and is XML whatever
    // the text.
    void scoresvgholdseverysign() {
        for (const std::u16string& text :
             {std::u16string(u"qwer tyui, opas dfgh Jklz xcvb nm <&>"), std::u16string()}) {
            const EngravedScore score = engraved(text, tuningof(Mode::Major), Mode::Major);
            const std::string svg = scoresvg(score, 60, "Music \"font\" <x>");
            QDomDocument document;
            QVERIFY2(document.setContent(QByteArray::fromStdString(svg)), svg.c_str());
            const ScoreFlow flow(score, 60);
            std::size_t signs = 0, events = 0;
            for (std::size_t system = 0; system < flow.systems(); ++system) {
                for (const ScoreSign& sign : systemsigns(score, flow, system)) {
                    ++signs;
                    events += sign.event >= 0;
                }
            }
            const QDomElement root = document.documentElement();
            QCOMPARE(root.tagName(), QStringLiteral("svg"));
            // The style, then one element a sign.
            QCOMPARE(std::size_t(root.childNodes().size()), signs + 1);
            QCOMPARE(std::size_t(document.elementsByTagName(QStringLiteral("text")).size() +
                                 document.elementsByTagName(QStringLiteral("line")).size() +
                                 document.elementsByTagName(QStringLiteral("rect")).size() +
                                 document.elementsByTagName(QStringLiteral("path")).size()),
                     signs);
            int owned = 0;
            for (const QString tag : {QStringLiteral("text"), QStringLiteral("line"), QStringLiteral("rect"),
                                      QStringLiteral("path")}) {
                const QDomNodeList list = document.elementsByTagName(tag);
                for (int i = 0; i < list.size(); ++i)
                    owned += list.at(i).toElement().hasAttribute(QStringLiteral("data-event"));
            }
            QCOMPARE(std::size_t(owned), events);
            QVERIFY(!text.empty() ? events > 0 : true);
        }
    }
};

QTEST_GUILESS_MAIN(TestEncoding)
#include "tst_encoding.moc"
