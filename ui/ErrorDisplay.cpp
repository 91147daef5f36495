/*
 * Turns whatever a window handler throws into a modal error box. run calls the handler and passes
 * any exception to show. show builds the message, swaps the copy name set by nameCopyAs for the
 * operator's file name, and asks the dialog service to show it.
 */
#include "ui/ErrorDisplay.h"
#include "ui/ApplicationTitle.h"

#include "data/values/ErrorText.h"
#include "ui/DialogService.h"

#include <QApplication>
#include <QWidget>
#include <QtDebug>

ErrorDisplay::ErrorDisplay(DialogService& dialogs, QWidget* owner) : m_dialogs(&dialogs), m_owner(owner)
{
}

bool ErrorDisplay::run(const std::function<void()>& handler) noexcept
{
    try {
        handler();
        return true;
    } catch (...) {
        show(std::current_exception());
        return false;
    }
}

void ErrorDisplay::show(std::exception_ptr error) noexcept
{
    if (!error)
        return;
    try {
        // A drag in progress would otherwise keep the mouse from the box.
        if (QWidget* grabber = QWidget::mouseGrabber())
            grabber->releaseMouse();
        QString text = messageForErrorBox(error);
        // Replacing is skipped while no copy name has been set.
        if (!m_copyName.isEmpty())
            text.replace(m_copyName, m_fileName);
        m_dialogs->messageBox(m_owner, applicationTitle(), text, DialogButtons::Ok, DialogIcon::Error);
    } catch (const std::exception& failure) {
        // A failure while showing is only logged, since show is noexcept and must not throw.
        qCritical("The error could not be shown: %s", failure.what());
    } catch (...) {
        qCritical("The error could not be shown.");
    }
}

void ErrorDisplay::nameCopyAs(const QString& copyName, const QString& fileName)
{
    m_copyName = copyName;
    m_fileName = fileName;
}
