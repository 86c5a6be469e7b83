// The cipher of stored secrets and the stored form of operators' passwords.
#include "core/users/PasswordStore.h"
#include "core/users/TkxCrypt.h"
#include "support/TestMain.h"

#include <QRegularExpression>
#include <QTest>

namespace {
// Has to be the key that TkxCrypt uses when given none. cipherKeyMatters compares the two and
// fails if they drift apart.
const QString DefaultKey = QStringLiteral("7AE1D04C96B2F83E0D5A71C4B9E6208F");
// Fewer rounds than the default keep the table rows quick; the count travels in the value.
constexpr int FewRounds = 2000;
} // namespace

// The first half pins down TkxCrypt by fixed results, the second half checks PasswordStore on top
// of it: its legacy form is a TkxCrypt text, its current form a salted hash. No database is
// needed. Results and forms travel through the data tables as int and are converted back only for
// comparison.
class TestUsersPassword : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Known answers from a separate implementation of the published cipher (key bytes from the
    // hexadecimal key text, one freshly keyed cipher per text, WIN1250 bytes).
    void cipherKnownAnswers_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("encoded");
        // Eight characters give sixteen digits, since ł is a single byte in WIN1250.
        QTest::newRow("ASCII and ł") << DefaultKey << "Hasło123"
                                     << "A5730678CB4479CE";
        // One byte in and one byte out: the text is not padded to a block.
        QTest::newRow("one letter") << DefaultKey << "a"
                                    << "8C";
        QTest::newRow("every Polish letter") << DefaultKey << "Zażółć gęślą jaźń"
                                             << "B7A8F54BD388618E75B514736D7D681E55";
        // Zero characters are data and do not end the text: eight of them give eight bytes. The
        // key may also be shorter than the default one.
        QTest::newRow("short key, zero bytes") << "abc" << QString(8, QChar(0)) << "B0EFFA5D9E3EE2D7";
    }

    void cipherKnownAnswers()
    {
        QFETCH(QString, key);
        QFETCH(QString, plain);
        QFETCH(QString, encoded);
        const TkxCrypt crypt(key);
        // One object enciphers once and deciphers twice, so no call may leave a state behind that
        // changes the next.
        QCOMPARE(crypt.EncodeString(plain, 16), encoded);
        QCOMPARE(crypt.DecodeString(encoded, 16), plain);
        // Encoding writes upper-case digits, but decoding has to take lower-case ones as well.
        QCOMPARE(crypt.DecodeString(encoded.toLower(), 16), plain);
    }

    void cipherKeyMatters()
    {
        const QString text = QStringLiteral("tajne hasło");
        const QString a = TkxCrypt(DefaultKey).EncodeString(text);
        const QString b = TkxCrypt(QStringLiteral("00112233445566778899AABBCCDDEEFF")).EncodeString(text);
        QVERIFY(a != b);
        // Deciphering with another key must not give the text back either.
        QVERIFY(TkxCrypt(QStringLiteral("00112233445566778899AABBCCDDEEFF")).DecodeString(a) != text);
        // The installation's key is the default one here.
        QCOMPARE(TkxCrypt().EncodeString(text), a);
    }

    void cipherUpperCaseHexTwoDigitsPerByte()
    {
        const QString enc = TkxCrypt(DefaultKey).EncodeString(QStringLiteral("Żółw"));
        // Four characters, four bytes, eight digits. In UTF-8 the same word would take seven bytes
        // and give fourteen.
        QCOMPARE(enc.size(), 8);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]+$")).match(enc).hasMatch());
        // A character the 8-bit code page lacks comes back as "?".
        QCOMPARE(TkxCrypt(DefaultKey).DecodeString(TkxCrypt(DefaultKey).EncodeString(QStringLiteral("a€b✓"))),
                 QStringLiteral("a€b?"));
    }

    void cipherDecodeFailures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("ok");
        // An empty text is valid and deciphers to an empty text. DecodeString returns the same for
        // a failure, so only tryDecodeString can tell the two apart.
        QTest::newRow("empty") << "" << 16 << true;
        QTest::newRow("odd length") << "ABC" << 16 << false;
        // The length is even and just the last two characters are wrong, so the digits themselves
        // must be checked.
        QTest::newRow("not hexadecimal") << "A55DA33BB45BF5XY" << 16 << false;
        QTest::newRow("other format") << "A5730678CB4479CE" << 64 << false;
    }

    void cipherDecodeFailures()
    {
        QFETCH(QString, text);
        QFETCH(int, format);
        QFETCH(bool, ok);
        const TkxCrypt crypt(DefaultKey);
        // Filled beforehand to show that the output is cleared on failure too, instead of keeping
        // an old value.
        QString plain = QStringLiteral("left over");
        QCOMPARE(crypt.tryDecodeString(text, &plain, format), ok);
        QCOMPARE(plain, QString());
        QCOMPARE(crypt.DecodeString(text, format), QString());
    }

    // --- stored passwords ------------------------------------------------------------------

    void hashForm()
    {
        const QString stored = PasswordStore::hash(QStringLiteral("Wiosna2024"), FewRounds);
        // The value has five parts joined by "$", beginning with the scheme and the number of
        // rounds, so a check can repeat the derivation from the value alone.
        const QStringList parts = stored.split(QLatin1Char('$'));
        QCOMPARE(parts.size(), 5);
        QCOMPARE(parts[0], QStringLiteral("pbkdf2-sha256"));
        QCOMPARE(parts[1], QString::number(FewRounds));
        QVERIFY(!stored.contains(QStringLiteral("Wiosna")));
        QVERIFY(stored.size() <= 255); // UZYTKOWNICY.HASLO
        QCOMPARE(PasswordStore::formOf(stored), PasswordStore::Form::Hash);
        // A new salt each time.
        QVERIFY(PasswordStore::hash(QStringLiteral("Wiosna2024"), FewRounds) != stored);
        // No password is stored as an empty text, not as a hash of nothing.
        QCOMPARE(PasswordStore::hash(QString()), QString());
        // The default number of rounds may take more digits than the small one, so the column
        // limit is checked again.
        const QString full = PasswordStore::hash(QStringLiteral("Wiosna2024"));
        QCOMPARE(full.section(QLatin1Char('$'), 1, 1), QString::number(PasswordStore::DefaultIterations));
        QVERIFY(full.size() <= 255);
    }

    void verify_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("ignoringCase"); // PasswordStore::Result
        QTest::addColumn<int>("exact");

        using R = PasswordStore::Result;
        const QString hashed = PasswordStore::hash(QStringLiteral("Żaba Ćma 7"), FewRounds);
        const QString legacy = TkxCrypt(DefaultKey).EncodeString(QStringLiteral("Żaba Ćma 7"));
        QTest::newRow("hash, same text") << hashed << "Żaba Ćma 7" << int(R::Match) << int(R::Match);
        // The same stored value has to answer both checks, and in different ways: a match for the
        // login, a mismatch for the exact comparison.
        QTest::newRow("hash, other case") << hashed << "żABA ćMA 7" << int(R::Match) << int(R::Mismatch);
        // Ignoring case does not mean ignoring Polish marks: Z is not Ż.
        QTest::newRow("hash, other text") << hashed << "Zaba Cma 7" << int(R::Mismatch) << int(R::Mismatch);
        QTest::newRow("hash, empty typed") << hashed << "" << int(R::Mismatch) << int(R::Mismatch);
        QTest::newRow("legacy, same text") << legacy << "Żaba Ćma 7" << int(R::Match) << int(R::Match);
        QTest::newRow("legacy, other case") << legacy << "ŻABA ĆMA 7" << int(R::Match) << int(R::Mismatch);
        QTest::newRow("legacy, other text") << legacy << "Żaba" << int(R::Mismatch) << int(R::Mismatch);
        QTest::newRow("no password, empty typed") << ""
                                                  << "" << int(R::Match) << int(R::Match);
        QTest::newRow("no password, text typed") << ""
                                                 << "x" << int(R::Mismatch) << int(R::Mismatch);
        QTest::newRow("damaged value") << "hasło?!"
                                       << "" << int(R::Unreadable) << int(R::Unreadable);
        // A plain text found in the column is not accepted as the password, even when exactly that
        // text is typed.
        QTest::newRow("damaged value, its own text") << "hasło?!"
                                                     << "hasło?!" << int(R::Unreadable) << int(R::Unreadable);
        // The scheme and the rounds are still in place, so the shortened end has to be noticed as
        // damage and not reported as a wrong password.
        QTest::newRow("hash cut short")
            << hashed.left(hashed.size() - 10) << "Żaba Ćma 7" << int(R::Unreadable) << int(R::Unreadable);
        // Five parts, as in a good hash, so the scheme name must be checked and not just the
        // shape.
        QTest::newRow("unknown scheme") << "md5$1$abc$def$ghi"
                                        << "" << int(R::Unreadable) << int(R::Unreadable);
        // The count is read from the stored value, so it needs an upper limit, or one row could
        // keep a login computing for a very long time. The replaced "$2000$" has to follow
        // FewRounds; otherwise nothing is replaced and the value stays a good hash.
        QTest::newRow("absurd iteration count")
            << QString(hashed).replace(QStringLiteral("$2000$"), QStringLiteral("$999999999$"))
            << "Żaba Ćma 7" << int(R::Unreadable) << int(R::Unreadable);
    }

    void verify()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(int, ignoringCase);
        QFETCH(int, exact);
        // The same key that verify_data used for the legacy rows, passed explicitly to both
        // checks.
        const TkxCrypt crypt(DefaultKey);
        QCOMPARE(int(PasswordStore::verifyIgnoringCase(stored, typed, crypt)), ignoringCase);
        QCOMPARE(int(PasswordStore::verifyExact(stored, typed, crypt)), exact);
    }

    void forms_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("form");
        QTest::newRow("empty") << "" << int(PasswordStore::Form::None);
        QTest::newRow("legacy upper case") << "A5730678CB4479CE" << int(PasswordStore::Form::Legacy);
        // "haslo" contains letters that are not hexadecimal digits, and "A55" in the next row ends
        // in half a byte. Neither can be a legacy value.
        QTest::newRow("plain text") << "haslo" << int(PasswordStore::Form::Unreadable);
        QTest::newRow("odd hex") << "A55" << int(PasswordStore::Form::Unreadable);
    }

    void forms()
    {
        QFETCH(QString, stored);
        QFETCH(int, form);
        // The form is judged from the text alone, without a key or a typed password.
        QCOMPARE(int(PasswordStore::formOf(stored)), form);
    }
};

FEDMIR_TEST_GUILESS_MAIN(TestUsersPassword)
#include "test_users_password.moc"
