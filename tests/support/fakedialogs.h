#pragma once

#include <QPrinter>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <deque>
#include <optional>

#include "piece/dialogs.h"

// Answers the window's questions from lists the test fills, and records what was shown.
// A question with no answer left is answered as a user who cancels.
class FakeDialogs : public Dialogs {
public:
    QStringList filenames;    // names the file dialog returns, in turn; "" cancels
    QStringList exportnames;  // names the export dialog returns, in turn
    QStringList soundfonts;   // files the SoundFont dialog returns, in turn
    std::deque<UnsavedAnswer> unsavedanswers;
    std::deque<bool> confirmanswers;
    std::deque<RecoverAnswer> recoveranswers;
    QStringList recoverasked;  // the file names the recovery question named
    QStringList messages;
    QStringList warnings;
    int unsavedasked = 0;

    QString askfilename(FileKind, const QString&) override {
        return filenames.isEmpty() ? QString() : filenames.takeFirst();
    }
    void showmessage(const QString& text) override { messages << text; }
    UnsavedAnswer askunsaved() override {
        ++unsavedasked;
        return take(unsavedanswers, UnsavedAnswer::Cancel);
    }
    QString askexportname(const QString&) override {
        return exportnames.isEmpty() ? QString() : exportnames.takeFirst();
    }
    QStringList printfiles;  // where the print dialog prints, in turn, as PDF; none cancels
    bool askprinter(QPrinter& printer) override {
        if (printfiles.isEmpty()) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printfiles.takeFirst());
        return true;
    }
    QString asksoundfont(const QString&) override {
        return soundfonts.isEmpty() ? QString() : soundfonts.takeFirst();
    }
    std::deque<std::optional<int>> numbers;  // what the number question answers, in turn; none cancels
    QStringList numbersasked;                // the label of each number question
    std::optional<int> asknumber(const QString&, const QString& label, int, int lowest,
                                 int highest) override {
        numbersasked << label;
        std::optional<int> answer = take(numbers, std::optional<int>());
        if (answer) answer = std::clamp(*answer, lowest, highest);  // as the spin box would
        return answer;
    }
    std::deque<RecoverChoice> recoverchoices;
    std::vector<std::vector<KeptWork>> recoverlists;  // each list the question showed
    RecoverChoice askrecoverone(const std::vector<KeptWork>& kept) override {
        recoverlists.push_back(kept);
        return take(recoverchoices, RecoverChoice{});
    }
    RecoverAnswer askrecover(const QString& filename, const QDateTime&) override {
        recoverasked << filename;
        return take(recoveranswers, RecoverAnswer::Later);
    }
    bool confirmsave(const QString& warning) override {
        warnings << warning;
        return take(confirmanswers, false);
    }

private:
    template <typename T>
    static T take(std::deque<T>& answers, T otherwise) {
        if (answers.empty()) return otherwise;
        const T answer = answers.front();
        answers.pop_front();
        return answer;
    }
};
