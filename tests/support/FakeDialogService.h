#pragma once
// Test double of the dialog service: records every request and answers from
// queues the test fills. An unexpected box (empty queue) fails loudly with
// EUnexpectedDialog, which is not a std::exception, so the program's error
// handlers cannot swallow it.
#include "DialogService.h"
#include <deque>

struct EUnexpectedDialog {
    QString What;
};

class TFakeDialogService : public TDialogService {
public:
    // Answers consumed in order by MessageBox (only boxes with more than one
    // button take one) and FileDialog respectively.
    void QueueAnswer(TMsgResult result) { FAnswers.push_back(result); }
    // nullopt answers Cancel; a name without extension gets the default one.
    void QueueFile(std::optional<QString> fileName) { FFiles.push_back(std::move(fileName)); }

    const std::vector<TMessageRequest>& Messages() const { return FMessages; }
    const std::vector<TFileDialogRequest>& FileDialogs() const { return FFileDialogs; }
    // The parent window given with each box and file dialog, in the order
    // they were shown (nullptr where none was given).
    const std::vector<QWidget*>& Parents() const { return FParents; }
    // Texts of the message boxes shown so far, in order.
    QStringList MessageTexts() const;
    bool AllAnswersUsed() const { return FAnswers.empty() && FFiles.empty(); }
    void Clear();

protected:
    TMsgResult ShowMessageBox(const TMessageRequest& request, QWidget* parent) override;
    std::optional<QString> ShowFileDialog(const TFileDialogRequest& request, QWidget* parent) override;

private:
    std::vector<QWidget*> FParents;
    std::vector<TMessageRequest> FMessages;
    std::vector<TFileDialogRequest> FFileDialogs;
    std::deque<TMsgResult> FAnswers;
    std::deque<std::optional<QString>> FFiles;
};
