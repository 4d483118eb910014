/*
 * Runs the catalogue generator as a separate Python process on small TOML catalogues and checks
 * its output files, exit code and messages. generate() writes the catalogue into a temporary
 * folder, starts the script with paths for a header and a source file, waits for it and gathers
 * everything into a Result, which is all that the tests look at. The folder and the file names
 * stay the same for a whole test, so files written by one call would still be found by the next.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// Runs the catalogue generator the way the build does, on catalogues written
// by the test.
class CatalogueGenerator : public ::testing::Test {
protected:
    struct Result {
        int exitCode = -1;
        QString errors;
        QString header;
        bool wroteSource = false;
    };

    Result generate(const char* catalogue) {
        const QString input = directory_.filePath("messages.toml");
        const QString header = directory_.filePath("out.h");
        const QString source = directory_.filePath("out.cpp");
        QFile file(input);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(catalogue);
        // Flushes the text to disk; the script could otherwise read an empty or partial catalogue.
        file.close();

        QProcess process;
        // The arguments are passed as a list without a shell, so paths with blanks need no
        // quoting.
        process.start(CORVALA_PYTHON,
                      {CORVALA_L10N_GENERATOR, input, "--header", header, "--source", source});
        EXPECT_TRUE(process.waitForFinished(60000));
        Result result;
        result.exitCode = process.exitCode();
        result.errors = QString::fromUtf8(process.readAllStandardError());
        QFile written(header);
        // A header that was not written is no error here: the text stays empty, which the test of
        // broken catalogues relies on.
        if (written.open(QIODevice::ReadOnly)) result.header = QString::fromUtf8(written.readAll());
        result.wroteSource = QFile::exists(source);
        return result;
    }

private:
    QTemporaryDir directory_;
};

// Covers the three argument kinds: integer becomes qint64, while value and text become const
// references. The Russian text uses {3}, {1}, {2}, so a translation may reorder the placeholders
// as long as it uses the same ones.
TEST_F(CatalogueGenerator, WritesOneTypedAccessorPerKey) {
    const Result result = generate(R"(
[greeting]
en = "Hello"
ru = "Привет"

[visitors]
args = ["integer count", "value version", "text name"]
en = "{1} visitors of {2} by {3}"
ru = "{3}: {1} посетителей {2}"
)");
    EXPECT_EQ(result.exitCode, 0) << result.errors.toStdString();
    EXPECT_TRUE(result.header.contains("QString greeting() const;"));
    EXPECT_TRUE(result.header.contains(
        "QString visitors(qint64 count, const MessageValue& version, const QString& name) const;"));
    EXPECT_TRUE(result.wroteSource);
}

TEST_F(CatalogueGenerator, RejectsABrokenCatalogueAndWritesNothing) {
    struct Case {
        const char* fault;
        const char* catalogue;
        const char* error;
    };
    const Case cases[] = {
        {"missing Russian text", "[hello]\nen = \"Hello\"\n",
         "[hello]: the Russian text (ru) is missing"},
        {"missing English text", "[hello]\nru = \"Привет\"\n",
         "[hello]: the English text (en) is missing"},
        {"Russian placeholder differs", "[chat]\nargs = [\"text name\", \"integer count\"]\n"
                                        "en = \"{1}: {2}\"\nru = \"{1}: {1}\"\n",
         "[chat]: the Russian text uses {1}, {1} but the English text uses {1}, {2}"},
        {"placeholder without argument", "[chat]\nen = \"Chat {1}\"\nru = \"Чат {1}\"\n",
         "[chat]: the English text uses {1} but the key has 0 argument(s)"},
        {"argument without placeholder", "[chat]\nargs = [\"text name\"]\nen = \"Chat\"\nru = \"Чат\"\n",
         "[chat]: the English text uses none but the key has 1 argument(s)"},
        {"stray brace", "[chat]\nen = \"Chat {name}\"\nru = \"Чат\"\n",
         "[chat]: the English text has a brace that is not a placeholder"},
        {"unknown argument kind", "[chat]\nargs = [\"float ratio\"]\nen = \"{1}\"\nru = \"{1}\"\n",
         "[chat]: argument 'float ratio' is not \"kind name\""},
        {"raw no-break space", "[language]\nen = \"Russian\"\nru = \"\xC2\xA0Русский\"\n",
         "line 3: U+00A0 (NO-BREAK SPACE) written raw; write it as \\u00A0"},
        {"key given twice", "[ok]\nen = \"Ok\"\nru = \"Ок\"\n[ok]\nen = \"Ok\"\nru = \"Ок\"\n",
         "Cannot declare ('ok',) twice"},
    };
    // All rows share one folder, so a file written for one row would fail the following rows as
    // well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const Result result = generate(c.catalogue);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.errors.contains(QString::fromUtf8(c.error))) << result.errors.toStdString();
        EXPECT_TRUE(result.header.isEmpty());
        EXPECT_FALSE(result.wroteSource);
    }
}
