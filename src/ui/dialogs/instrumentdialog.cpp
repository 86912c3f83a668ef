#include "ui/dialogs/instrumentdialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

InstrumentDialog::InstrumentDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("More Instruments"));
    setObjectName(QStringLiteral("instrumentdialog"));
    auto* layout = new QVBoxLayout(this);
    status_ = new QLabel(tr("Loading the SoundFont…"), this);
    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("instrumentfilter"));
    filter_->setPlaceholderText(tr("Filter"));
    filter_->setClearButtonEnabled(true);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("instrumentlist"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(status_);
    layout->addWidget(filter_);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    resize(420, 480);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setEnabled(false);
    connect(filter_, &QLineEdit::textChanged, this, &InstrumentDialog::filter);
    connect(list_, &QListWidget::currentRowChanged, this,
            [ok, this] { ok->setEnabled(list_->currentItem() && !list_->currentItem()->isHidden()); });
    connect(list_, &QListWidget::itemActivated, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void InstrumentDialog::setpresets(const std::vector<Preset>& presets, const std::optional<Preset>& current) {
    presets_ = presets;
    list_->clear();
    status_->setText(tr("%1 instruments").arg(presets.size()));
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const Preset& preset = presets[i];
        auto* item = new QListWidgetItem(QStringLiteral("%1:%2\t%3")
                                             .arg(preset.bank, 3, 10, QLatin1Char('0'))
                                             .arg(preset.program, 3, 10, QLatin1Char('0'))
                                             .arg(QString::fromStdString(preset.name)),
                                         list_);
        item->setData(Qt::UserRole, int(i));
        if (current && current->bank == preset.bank && current->program == preset.program)
            list_->setCurrentItem(item);
    }
    filter(filter_->text());
}

void InstrumentDialog::setfailure(const QString& why) {
    presets_.clear();
    list_->clear();
    status_->setText(why);
    status_->setWordWrap(true);
}

void InstrumentDialog::filter(const QString& text) {
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        item->setHidden(!item->text().contains(text, Qt::CaseInsensitive));
    }
}

std::optional<Preset> InstrumentDialog::chosen() const {
    const QListWidgetItem* item = list_->currentItem();
    if (!item || item->isHidden()) return std::nullopt;
    return presets_[std::size_t(item->data(Qt::UserRole).toInt())];
}
