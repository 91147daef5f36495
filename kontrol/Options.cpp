/*
 * Turns the arguments after the program name into a CommandLine: a check with its Options, or the
 * help, version or error text to print. parseCommandLine declares the option table from Names,
 * lets the parser read it, and then decides in a fixed order: help, then version, then exactly two
 * database names, and only then the date, the stock entry mode, the report paths, the company and
 * the login. The user name and password each fall back on their own, from the option to the
 * environment to the Options defaults. Errors come back as text, with the help pointer from
 * failure or bare from refusal, never as an exception.
 */
#include "kontrol/Options.h"

#include "kontrol/PasswordFile.h"

#include "data/values/LocalPaths.h"

#include <QCommandLineParser>
#include <QFile>

namespace korvat::kontrol {

namespace {

const QString dateFormat = QStringLiteral("dd.MM.yyyy");

// The parser's own help and errors are English, so both are written here.
struct Names {
    // Each description is left empty because helpText writes the help. An option given a value
    // name ("GG.AA.YYYY", "DOSYA", "AD") takes a value; the three without one are plain flags.
    QCommandLineOption date{QStringLiteral("tarih"), QString(), QStringLiteral("GG.AA.YYYY")};
    QCommandLineOption stock{QStringLiteral("stok-bakiyesi")};
    QCommandLineOption positive{QStringLiteral("pozitif")};
    QCommandLineOption csv{QStringLiteral("csv"), QString(), QStringLiteral("DOSYA")};
    QCommandLineOption xlsx{QStringLiteral("xlsx"), QString(), QStringLiteral("DOSYA")};
    QCommandLineOption pdf{QStringLiteral("pdf"), QString(), QStringLiteral("DOSYA")};
    QCommandLineOption company{QStringLiteral("firma"), QString(), QStringLiteral("AD")};
    QCommandLineOption user{QStringLiteral("kullanici"), QString(), QStringLiteral("AD")};
    QCommandLineOption passwordFile{QStringLiteral("sifre-dosyasi"), QString(), QStringLiteral("DOSYA")};
    // Three names each, so -h, --yardim and --help all set the same option, and -v, --surum and
    // --version likewise.
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("yardim"), QStringLiteral("help")}};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("surum"), QStringLiteral("version")}};
};

// Used for errors the help can explain, so the text ends with a pointer to --help.
CommandLine failure(const QString& message)
{
    CommandLine result;
    result.action = CommandLine::Action::Error;
    result.text = message + QStringLiteral("\nYardım için: Korvat_Kontrol --help");
    return result;
}

// A file the command line names that cannot be used: its line alone, as
// the help tells nothing about it.
CommandLine refusal(const QString& message)
{
    CommandLine result;
    result.action = CommandLine::Action::Error;
    result.text = message;
    return result;
}

}  // namespace

// The parser's help is never shown, so this text is the only listing of the options; it must
// follow Names and parseCommandLine when an option is added or renamed.
QString helpText()
{
    return QStringLiteral(
        "Kullanım: Korvat_Kontrol [seçenekler] KAYNAK.FDB HEDEF.FDB\n"
        "\n"
        "Bir devirden sonra hedef veritabanını kaynağıyla karşılaştırır: gruplar,\n"
        "aktif stok kartları, aktif cari hesaplar ve açılış hareketleri kodlarına\n"
        "göre eşleştirilir. Veritabanlarına hiçbir şey yazılmaz.\n"
        "Adlar dosya yolu ya da sunucu adı (sunucu:yol, sunucu/port:yol) olabilir.\n"
        "\n"
        "Seçenekler:\n"
        "  --tarih GG.AA.YYYY  Devir tarihi (varsayılan: en yeni açılış hareketlerinin tarihi)\n"
        "  --stok-bakiyesi     Stok bakiyesi aktarıldı: her kartın açılış hareketi olmalı\n"
        "  --pozitif           Yalnız pozitif stokların bakiyesi aktarıldı (--stok-bakiyesi sayılır)\n"
        "                      (ikisi de verilmezse hedefteki açılış hareketlerinden okunur)\n"
        "  --csv DOSYA         Bütün farkları UTF-8 CSV dosyasına yazar\n"
        "  --xlsx DOSYA        Devir raporunu Excel çalışma kitabı olarak yazar: özet,\n"
        "                      stok ve cari açılış listeleri, farklar, pasif kayıtlar\n"
        "  --pdf DOSYA         Aynı raporu muhasebeye verilecek PDF belgesi olarak yazar\n"
        "                      (ekran gerekmez)\n"
        "  --firma AD          Raporda adı geçen firma ya da mağaza\n"
        "                      (verilmezse pencerenin programın ayarlarında sakladığı firma,\n"
        "                      o da yoksa hedef dosyanın adı)\n"
        "  --kullanici AD      Veritabanlarına bu kullanıcı adıyla bağlanılır\n"
        "  --sifre-dosyasi DOSYA\n"
        "                      Şifre bu dosyanın ilk satırıdır; dosyayı yalnız sahibi\n"
        "                      okuyabilmeli (chmod 600)\n"
        "                      (verilmezlerse ISC_USER ve ISC_PASSWORD ortam değişkenleri,\n"
        "                      onlar da yoksa SYSDBA ve programın kendi şifresi kullanılır)\n"
        "  -h, --help          Bu yardımı gösterir\n"
        "  -v, --version       Sürümü gösterir\n"
        "\n"
        "Çıkış kodu: 0 her şey eşleşiyor, 1 fark var, 2 kontrol yapılamadı.\n");
}

QString versionText()
{
    // KORVAT_VERSION must expand to a string literal at build time, since it is joined to the
    // literals around it.
    return QStringLiteral("Korvat_Kontrol " KORVAT_VERSION "\n");
}

CommandLine parseCommandLine(const QStringList& arguments, const QProcessEnvironment& environment)
{
    Names names;
    QCommandLineParser parser;
    // A single-dash word such as -tarih is read as --tarih rather than as the letters t, a, r, i,
    // h.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({names.date, names.stock, names.positive, names.csv, names.xlsx, names.pdf,
                       names.company, names.user, names.passwordFile, names.help, names.version});
    // The parser treats the first element as the program's name and skips it, so one is put in
    // front of the real arguments.
    if (!parser.parse(QStringList{QStringLiteral("Korvat_Kontrol")} + arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return failure(QStringLiteral("Bilinmeyen seçenek: %1%2")
                               .arg(unknown.first().size() > 1 ? QStringLiteral("--") : QStringLiteral("-"),
                                    unknown.first()));
        // Any parse failure with no unknown option lands here, with the parser's own text in
        // parentheses.
        return failure(QStringLiteral("Bir seçeneğin değeri eksik (%1)").arg(parser.errorText()));
    }

    CommandLine result;
    // Help is checked before version and before the database names, so "--help" alone succeeds.
    // With both -h and -v given, help wins.
    if (parser.isSet(names.help)) {
        result.action = CommandLine::Action::Help;
        result.text = helpText();
        return result;
    }
    if (parser.isSet(names.version)) {
        result.action = CommandLine::Action::Version;
        result.text = versionText();
        return result;
    }

    const QStringList databases = parser.positionalArguments();
    // Exactly two: one name or three both fail.
    if (databases.size() != 2)
        return failure(QStringLiteral("İki veritabanı adı gerekli: KAYNAK.FDB HEDEF.FDB"));
    Options& options = result.options;
    options.source = databases[0];
    options.target = databases[1];
    if (parser.isSet(names.date)) {
        const QString text = parser.value(names.date);
        QDate date = QDate::fromString(text, dateFormat);
        if (!date.isValid())
            date = QDate::fromString(text, QStringLiteral("d.M.yyyy"));
        if (!date.isValid())
            return failure(QStringLiteral("Geçersiz tarih: %1 (GG.AA.YYYY bekleniyor)").arg(text));
        options.date = date;
    }
    // Positive-only counts only while stock balances were carried at all.
    if (parser.isSet(names.positive))
        options.stockEntries = StockEntries::PositiveOnly;
    else if (parser.isSet(names.stock))
        options.stockEntries = StockEntries::All;
    // An option not given reads as an empty value, so each report path stays empty and that report
    // is not written. Of the stock flags above, --pozitif wins over --stok-bakiyesi; with neither,
    // stockEntries stays unset and the target's entries decide.
    options.csvPath = parser.value(names.csv);
    options.xlsxPath = parser.value(names.xlsx);
    options.pdfPath = parser.value(names.pdf);
    options.company = parser.value(names.company);
    // --kullanici is taken even when its value is empty. ISC_USER counts only when not empty;
    // otherwise the user from defaultLogin stays.
    if (parser.isSet(names.user))
        options.login.user = parser.value(names.user);
    else if (!environment.value(QStringLiteral("ISC_USER")).isEmpty())
        options.login.user = environment.value(QStringLiteral("ISC_USER"));
    if (parser.isSet(names.passwordFile)) {
        const QString path = parser.value(names.passwordFile);
        const PasswordFile file = readPasswordFile(path);
        // The password file's own refusal is returned without the help pointer. A file that gave
        // no password fails with its path.
        if (!file.refusal.isEmpty())
            return refusal(file.refusal);
        if (!file.password)
            return failure(QStringLiteral("Şifre dosyası okunamadı: %1").arg(path));
        options.login.password = *file.password;
    } else if (!environment.value(QStringLiteral("ISC_PASSWORD")).isEmpty()) {
        options.login.password = environment.value(QStringLiteral("ISC_PASSWORD"));
    }
    // The default action is Error, so Check is set only after every test above has passed.
    result.action = CommandLine::Action::Check;
    return result;
}

}  // namespace korvat::kontrol
