#include "ui/dialogs/mididialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

#include "tone/services.h"
#include "ui/menus/storedvalues.h"

namespace {
// The first entry of each list: the port is left for other programs to connect to.
QString anyoutput() {
    return QCoreApplication::translate("MidiDialog", "(none: other programs connect to zirpeleditor:out)");
}
QString anyinput() {
    return QCoreApplication::translate("MidiDialog", "(none: other programs connect to zirpeleditor-in:in)");
}

void fill(QComboBox* box, const QString& first, const std::vector<std::string>& names,
          const QString& current) {
    box->addItem(first, QString());
    for (const std::string& name : names) {
        const QString text = QString::fromStdString(name);
        box->addItem(text, text);
    }
    // A remembered port that is not there now stays chosen, so that it is tried again.
    if (!current.isEmpty() && box->findData(current) < 0) box->addItem(current, current);
    box->setCurrentIndex(std::max(0, box->findData(current)));
}
}  // namespace

MidiChoice MidiChoice::load(const QSettings& settings) {
    MidiChoice choice;
    choice.output = settings.value(QStringLiteral("midi/output"), false).toBool();
    choice.destination = settings.value(QStringLiteral("midi/destination")).toString();
    choice.channel = std::clamp(storedint(settings, QStringLiteral("midi/channel"), 1), 1, 16);
    choice.midionly = settings.value(QStringLiteral("midi/only"), false).toBool();
    choice.input = settings.value(QStringLiteral("midi/input"), false).toBool();
    choice.source = settings.value(QStringLiteral("midi/source")).toString();
    return choice;
}

void MidiChoice::save(QSettings& settings) const {
    settings.setValue(QStringLiteral("midi/output"), output);
    settings.setValue(QStringLiteral("midi/destination"), destination);
    settings.setValue(QStringLiteral("midi/channel"), channel);
    settings.setValue(QStringLiteral("midi/only"), midionly);
    settings.setValue(QStringLiteral("midi/input"), input);
    settings.setValue(QStringLiteral("midi/source"), source);
}

MidiDialog::MidiDialog(MidiService& midi, const MidiChoice& current, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("MIDI"));
    auto* layout = new QVBoxLayout(this);

    auto* outputbox = new QGroupBox(tr("Output"), this);
    auto* outputform = new QFormLayout(outputbox);
    output_ = new QCheckBox(tr("Send every note played to MIDI"), outputbox);
    output_->setObjectName(QStringLiteral("midioutput"));
    destination_ = new QComboBox(outputbox);
    destination_->setObjectName(QStringLiteral("mididestination"));
    channel_ = new QSpinBox(outputbox);
    channel_->setObjectName(QStringLiteral("midichannel"));
    channel_->setRange(1, 16);
    midionly_ = new QCheckBox(tr("MIDI only: no sound of its own"), outputbox);
    midionly_->setObjectName(QStringLiteral("midionly"));
    outputform->addRow(output_);
    outputform->addRow(tr("Connect to:"), destination_);
    outputform->addRow(tr("Channel:"), channel_);
    outputform->addRow(midionly_);
    layout->addWidget(outputbox);

    auto* inputbox = new QGroupBox(tr("Input"), this);
    auto* inputform = new QFormLayout(inputbox);
    input_ = new QCheckBox(tr("Play the letters of the notes that come in"), inputbox);
    input_->setObjectName(QStringLiteral("midiinput"));
    source_ = new QComboBox(inputbox);
    source_->setObjectName(QStringLiteral("midisource"));
    inputform->addRow(input_);
    inputform->addRow(tr("Connect from:"), source_);
    layout->addWidget(inputbox);

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("midiproblem"));
    problem_->setWordWrap(true);
    layout->addWidget(problem_);

    std::string error;
    const std::vector<std::string> destinations = midi.destinations(error);
    const std::vector<std::string> sources = error.empty() ? midi.sources(error) : std::vector<std::string>{};
    fill(destination_, anyoutput(), destinations, current.destination);
    fill(source_, anyinput(), sources, current.source);
    problem_->setText(QString::fromStdString(error));
    problem_->setVisible(!error.empty());

    output_->setChecked(current.output);
    channel_->setValue(current.channel);
    midionly_->setChecked(current.midionly);
    input_->setChecked(current.input);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

MidiChoice MidiDialog::choice() const {
    MidiChoice choice;
    choice.output = output_->isChecked();
    choice.destination = destination_->currentData().toString();
    choice.channel = channel_->value();
    choice.midionly = midionly_->isChecked();
    choice.input = input_->isChecked();
    choice.source = source_->currentData().toString();
    return choice;
}
