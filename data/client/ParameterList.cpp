/*
 * Holds a parameter list and the block built from it. The old lines and block are cleared from
 * memory whenever they are replaced or the list is destroyed. block() calls the builder again only
 * after the lines have changed.
 */
#include "data/client/ParameterList.h"

#include "data/client/SecretMemory.h"

namespace korvat {

namespace {

void forgetLines(QStringList& lines) noexcept
{
    // A list shared with another copy is only let go. Walking it through non-const references
    // would detach it, and the fresh copy would be cleared instead.
    if (lines.isDetached())
        for (QString& line : lines)
            forgetSecret(line);
    lines = QStringList();
}

}  // namespace

ParameterList::~ParameterList()
{
    forgetLines(m_lines);
    forgetSecret(m_block);
}

void ParameterList::setLines(const QStringList& lines)
{
    if (lines == m_lines)
        return;
    forgetLines(m_lines);
    m_lines = lines;
    m_stale = true;
}

const QByteArray& ParameterList::block()
{
    if (m_stale) {
        forgetSecret(m_block);
        m_block = m_build(m_lines);
        m_stale = false;
    }
    return m_block;
}

}  // namespace korvat
