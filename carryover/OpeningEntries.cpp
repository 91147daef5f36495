/*
 * Builds the insert and update statements for opening stock and account entries in the data
 * module's single free statement qry. Amounts are read from the current row of qryStok or qryCari,
 * so the caller must position that query first. statement() closes qry and resets its text on
 * every call, and the parameters are set afterwards. The stock entry time is computed once from
 * the options' day; account entries use the configured time.
 */
#include "carryover/OpeningEntries.h"

#include "data/domain/u_dm.h"
#include "data/sets/FreeStatement.h"

namespace korvat::carryover {

// Each call closes the previous statement, so no caller may keep a statement across another call.
FreeStatement& OpeningEntries::statement(const QString& first, const QString& second)
{
    // The text is written anew each time; one that comes out as the text
    // prepared last keeps its preparation.
    FreeStatement& qry = m_dm.qry;
    qry.close();
    qry.clearText();
    qry.addLine(first);
    qry.addLine(second);
    return qry;
}

OpeningEntries::OpeningEntries(Tdm& dataModule, EntryOptions options)
    : m_dm(dataModule), m_options(std::move(options)), m_stockTime(stockEntryTime(m_options.day))
{
}

bool OpeningEntries::currentCardGetsEntry() const
{
    return getsStockEntry(m_options.stockEntries, m_dm.qryStokENVANTER.asFloat());
}

bool OpeningEntries::writeStock(const QString& stokId)
{
    // Uses the same test as the cards cached for carriedWithEntry. When it fails nothing is
    // written.
    if (!currentCardGetsEntry())
        return false;
    FreeStatement& qry =
        statement(QStringLiteral("insert into t_stok_hareket (stok_id,turu_id,kayit_id,fiyat,tarih,giren) "),
                  QStringLiteral("values (:stok_id,:turu_id,:kayit_id,:fiyat,:tarih,:giren) "));
    qry.paramByName(QStringLiteral("stok_id")).setAsString(stokId);
    // The entry's type and record ids are fixed constants, which is how an opening stock entry is
    // told apart.
    qry.paramByName(QStringLiteral("turu_id")).setAsString(QString::number(kStockEntryType));
    qry.paramByName(QStringLiteral("kayit_id")).setAsString(QString::number(kStockEntryRecord));
    qry.paramByName(QStringLiteral("tarih")).setAsDateTime(m_stockTime);
    // When openingPrice yields no value, fiyat is not set here.
    setStockAmounts();
    qry.execute();
    return true;
}

void OpeningEntries::correctStock(const QString& stokId)
{
    FreeStatement& qry =
        statement(QStringLiteral("update t_stok_hareket set giren = :giren, fiyat = :fiyat "),
                  QStringLiteral("where stok_id = :stok_id and %1").arg(openingStockEntryCondition()));
    qry.paramByName(QStringLiteral("stok_id")).setAsString(stokId);
    qry.paramByName(QStringLiteral("tarih")).setAsDateTime(m_stockTime);
    setStockAmounts();
    qry.execute();
}

void OpeningEntries::writeAccount(const QString& cariId)
{
    FreeStatement& qry =
        statement(QStringLiteral("insert into t_dekont_hareket (cari_id,turu_id,tarih,giren,cikan) "),
                  QStringLiteral("values (:cari_id,:turu_id,:tarih,:giren,:cikan) "));
    qry.paramByName(QStringLiteral("cari_id")).setAsString(cariId);
    // An insert uses accountTime as it is given, while the correction below matches through
    // accountEntryTime(accountTime).
    qry.paramByName(QStringLiteral("tarih")).setAsDateTime(m_options.accountTime);
    setAccountAmounts();
    qry.execute();
}

void OpeningEntries::correctAccount(const QString& cariId)
{
    FreeStatement& qry = statement(
        QStringLiteral("update t_dekont_hareket set giren = :giren, cikan = :cikan, turu_id = :turu_id "),
        QStringLiteral("where cari_id = :cari_id and %1").arg(openingAccountEntryCondition()));
    qry.paramByName(QStringLiteral("cari_id")).setAsString(cariId);
    qry.paramByName(QStringLiteral("tarih")).setAsDateTime(accountEntryTime(m_options.accountTime));
    setAccountAmounts();
    qry.execute();
}

void OpeningEntries::setStockAmounts()
{
    FreeStatement& qry = m_dm.qry;
    qry.paramByName(QStringLiteral("giren")).setAsFloat(m_dm.qryStokENVANTER.asFloat());
    if (const std::optional<double> fiyat = openingPrice(
            m_dm.qryStokSON_ALIS.asFloat(), m_dm.qryStokALIS_FIYATI.asFloat(), m_dm.qryStokMALIYET.asFloat()))
        qry.paramByName(QStringLiteral("fiyat")).setAsFloat(*fiyat);
}

void OpeningEntries::setAccountAmounts()
{
    FreeStatement& qry = m_dm.qry;
    // openingBalance splits the balance into optional debit, credit and type. Only the parts
    // present are set as parameters.
    const OpeningBalance opening = openingBalance(m_dm.qryCariBAKIYE.asFloat());
    if (opening.debit)
        qry.paramByName(QStringLiteral("giren")).setAsFloat(*opening.debit);
    if (opening.credit)
        qry.paramByName(QStringLiteral("cikan")).setAsFloat(*opening.credit);
    if (opening.type)
        qry.paramByName(QStringLiteral("turu_id")).setAsString(QString::number(*opening.type));
}

}  // namespace korvat::carryover
