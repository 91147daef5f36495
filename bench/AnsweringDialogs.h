#pragma once

#include "ui/DialogService.h"

#include <QStringList>
#include <deque>

namespace bench {

// The dialogs of a benchmark run: the files to choose are queued, every
// question is answered Yes and every message OK, and the texts of the boxes
// are kept, so the run can tell that it saw only what it expected.
class AnsweringDialogs : public DialogService {
public:
    void chooseFile(const QString& path) { m_files.push_back(path); }
    const QStringList& texts() const { return m_texts; }

    DialogButton messageBox(QWidget*, const QString&, const QString& text, DialogButtons buttons,
                            DialogIcon) override
    {
        m_texts << text;
        return buttons == DialogButtons::Ok || buttons == DialogButtons::OkCancel ? DialogButton::Ok
                                                                                  : DialogButton::Yes;
    }
    // The box's own text is what the run expects; its details say what it did.
    DialogButton detailedBox(QWidget* parent, const QString& caption, const QString& text, const QString&,
                             DialogButtons buttons, DialogIcon icon) override
    {
        return messageBox(parent, caption, text, buttons, icon);
    }
    // A box of named buttons is answered with its default, as Enter does.
    int choose(QWidget*, const ChoiceBox& box) override
    {
        m_texts << box.text;
        return box.defaultButton;
    }
    void showSimpleMessage(QWidget*, const QString& text) override { m_texts << text; }
    std::optional<QString> openFile(QWidget*, const QString&, const OpenDialogSettings&) override
    {
        if (m_files.empty())
            return std::nullopt;
        const QString path = m_files.front();
        m_files.pop_front();
        return path;
    }
    std::optional<QString> saveFile(QWidget*, const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    void runDialog(QDialog&) override { }
    // The benchmark's databases take the product's login: a question is given up.
    std::optional<korvat::DatabaseLogin> askLogin(QWidget*, const LoginBox& box) override
    {
        m_texts << box.text;
        return std::nullopt;
    }

private:
    std::deque<QString> m_files;
    QStringList m_texts;
};

}  // namespace bench
