/*
 * Checks the M-Bus record decoder by feeding it short byte blocks and comparing the records it
 * returns with expected summaries, raw fields and texts. Most tests come in pairs: a method ending
 * in _data fills a table of hex blocks and expected results, and the method of the same name runs
 * once per row, decodes the block and compares. The decoding tests use the pinned context from the
 * fixtures, so the locale and reception time in the expected texts do not depend on the machine;
 * one test reads the real clock instead. The remaining tests sweep truncated blocks, take a whole
 * wired frame apart and call the text and number helpers directly.
 */
#include "decoder_fixtures.h"
#include "mbus/MBusLists.h"
#include "mbus/RecordDecoder.h"
#include "mbus/VifTables.h"

#include <QThread>
#include <QtTest>

#include <cmath>

using namespace mbus;
using namespace decoder_fixtures;

// Lets a DecodeContext travel in a QVariant, which is how Qt Test stores the "next" column of
// keptDecoderFollowsTheContext_data.
Q_DECLARE_METATYPE(mbus::DecodeContext)

class TestMBusRecordDecoder : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds a table by name: blocks_data() runs before blocks() because of the suffix.
    // Rename both together, or the test runs without its rows and its QFETCH calls fail.
    void blocks_data();
    void blocks();
    void rawFields();
    void textsInReadingOrder_data();
    void textsInReadingOrder();
    void keptDecoderFollowsTheContext_data();
    void keptDecoderFollowsTheContext();
    void systemContextFollowsTheClock();
    void dataFieldTexts_data();
    void dataFieldTexts();
    void difeFields_data();
    void difeFields();
    void truncationSweep();
    void wiredExampleFrame();
    void helpers();
    void valueTextsFollowTheLocale();
    void directNumberFormMatchesTheLocale();
    void codesArePositionsInTheNetworkLists_data();
    void codesArePositionsInTheNetworkLists();
};

void TestMBusRecordDecoder::blocks_data()
{
    // QFETCH looks these columns up at run time by name and type, so a name here must equal the
    // variable name in blocks().
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<bool>("wireless");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<QStringList>("records");

    // The stream below follows the order of the columns, not of the parameters: wireless goes in
    // before complete. Both are bool, so swapping them would compile and silently test the wrong
    // thing.
    auto row = [](const char *name, const char *block, const QStringList &records, bool complete = true,
                  bool wireless = false) {
        QTest::newRow(name) << hex(block) << wireless << complete << records;
    };
    // The simplest good record: DIF 01 is an 8-bit integer, VIF 03 is Wh with power 0, and 07 is
    // the value. It stands before and after the special cases below to show where decoding stops
    // or goes on. The two leading numbers of a summary match type_data and Type_Data_Vife, as
    // rawFields shows for the volts record (19 and 38).
    const QString one = QStringLiteral("0 0 Energy Wh = 7"); // 01 03 07

    // One VIF of each primary group, with its power of ten.
    row("volume 10^-3", "04 13 39 30 00 00", {"2 0 Volume m3 = 12.345"});
    row("energy Wh 10^0", "01 03 07", {one});
    // The power of ten is applied to the raw number: 5 with 10^2 gives 500, while 5 with 10^-1 in
    // the next row gives 0.5.
    row("energy J 10^2", "01 0A 05", {"1 0 Energy J = 500"});
    row("mass kg 10^-1", "01 1A 05", {"3 0 Mass kg = 0.5"});
    row("on time hours", "01 22 05", {"4 0 On Time Hours = 5"});
    row("operating time days", "01 27 05", {"5 0 Operating Time Days = 5"});
    row("power W 10^2", "01 2D 05", {"6 0 Power W = 500"});
    row("power J/h 10^3", "01 33 05", {"7 0 Power J/h = 5000"});
    row("volume flow 10^-3", "01 3B 05", {"8 0 Volume Flow m3/h = 0.005"});
    row("volume flow min 10^0", "01 47 05", {"9 0 Volume Flow ext. m3/min = 5"});
    // A small enough result turns to exponent form, so 5 with 10^-8 is expected as 5e-08 and not
    // as a row of zeros.
    row("volume flow s 10^-8", "01 49 05", {"10 0 Volume Flow ext. m3/s = 5e-08"});
    row("mass flow 10^0", "01 53 05", {"11 0 Mass Flow kg/h = 5"});
    row("flow temperature 10^-2", "01 59 05", {"12 0 Flow Temperature \u00B0C = 0.05"});
    row("return temperature 10^-1", "01 5E 05", {"13 0 Return Temperature \u00B0C = 0.5"});
    row("temperature difference 10^-3", "01 60 05", {"14 0 Temperature Difference K = 0.005"});
    row("external temperature 10^0", "01 67 05", {"15 0 External Temperature \u00B0C = 5"});
    row("pressure 10^-1", "01 6A 05", {"16 0 Pressure bar = 0.5"});
    row("HCA units", "01 6E 05", {"22 0 Units for H.C.A. = 5"});
    // 65535 is the type code of a VIF without an entry in the type list. Its description is empty
    // too, which leaves two spaces before the equals sign.
    row("VIF 0x6F has no type", "01 6F 05", {"65535 0  = 5"});
    row("averaging duration", "01 71 05", {"17 0 Averaging Duration Minutes = 5"});
    row("actuality duration", "01 77 05", {"18 0 Actuality Duration Days = 5"});
    row("fabrication number", "0C 78 78 56 34 12", {"23 0 Fabrication No = 12345678"});
    row("identification", "01 79 05", {"24 0 Identification = 5"});
    row("bus address", "01 7A 05", {"25 0 Bus Address = 5"});
    row("manufacturer specific VIF", "01 7F 05", {"65535 0 Manufacturer Specific = 5"});
    // The unit text sits between the VIF and the data: length 03 and 48 5A 4B. The second 03 is
    // the LVAR byte, announcing three characters, and 43 42 41 is "CBA" as sent, read backwards as
    // "ABC".
    row("plain-text VIF shows the data as text", "0D 7C 03 48 5A 4B 03 43 42 41",
        {"21 0 Vif in following String = ABC"});

    // Values of every data field.
    row("negative 4-digit BCD", "0A 2B 45 F1", {"6 0 Power W = -145"});
    // BCD bytes arrive lowest first, so 21 43 65 87 09 21 is read from its last byte to its first:
    // 21 09 87 65 43 21.
    row("12-digit BCD", "0E 2B 21 43 65 87 09 21", {"6 0 Power W = 210987654321"});
    row("negative 8 bit", "01 2B FE", {"6 0 Power W = -2"});
    // A 24-bit value has to be sign-extended by hand, as no native integer has that size: FE FF FF
    // is 0xFFFFFE, which would read as 16777214 without it. The 48-bit row guards the same step.
    row("negative 24 bit", "03 2B FE FF FF", {"6 0 Power W = -2"});
    row("negative 48 bit", "06 2B FE FF FF FF FF FF", {"6 0 Power W = -2"});
    // Bits are set in both 32-bit halves: byte 0 gives 1 and byte 5 gives 2^40, together
    // 1099511627777. Losing the upper half would show 1.
    row("64 bit", "07 2B 01 00 00 00 00 01 00 00", {"6 0 Power W = 1099511627777"});
    row("32-bit real", "05 2B 00 00 C0 3F", {"6 0 Power W = 1.5"});
    row("no data", "00 2B", {"6 0 Power W = 0"});
    // The LVAR byte holds sign and length: C3 is positive BCD of three bytes, D2 in the next row
    // negative BCD of two. 45 23 01 reads as 012345, and 10^-3 makes it 12.345.
    row("LVAR positive BCD", "0D 13 C3 45 23 01", {"2 0 Volume m3 = 12.345"});
    row("LVAR negative BCD", "0D 13 D2 45 23", {"2 0 Volume m3 = -2.345"});
    row("LVAR ASCII is text under any VIF", "0D 13 02 42 41", {"2 0 Volume m3 = AB"});

    // The four date types, and a date VIF with another size.
    row("date type G", "02 6C 1F 15", {"20 0 Time Point Date (Type G) = 31/05/08"});
    // The date is packed into bit fields: 0x32 is minute 50, the low five bits of 0x37 are hour
    // 23, the low five bits of 0x1F are day 31, the low four bits of 0x15 are month 5, and its
    // upper bits contribute 8 to the year.
    row("date and time type F", "04 6D 32 37 1F 15",
        {"20 0 Time Point Date and Time (Type F) = 31/05/08 23:50"});
    row("time type J", "03 6D 3B 3A 17", {"20 0 Time Point Extended Time Point (Type J) = 23:58:59"});
    // The third byte carries two fields: 0xCD has 13 in its low five bits, the hour, and 6 in its
    // top three, the weekday Saturday.
    row("date and time type I", "06 6D 05 04 CD 1F 15 00",
        {"20 0 Time Point Extended Date and Time Point (Type I) = Saturday 31/05/08 13:04:05"});
    // The data size picks the date type. An 8-bit value fits none of them, so it stays a plain
    // number and the type description is left empty.
    row("date VIF with 8-bit data", "01 6D 07", {"20 0  = 7"});

    // Extension tables and further VIFEs.
    row("volts 10^-1", "02 FD 48 01 09", {"19 38 Electric Units Volts = 230.5"});
    row("error flags", "02 FD 17 00 00", {"19 18 Error Flag (Binary) = 0"});
    row("energy MWh 10^-1", "01 FB 00 05", {"19 51 Energy MWh = 0.5"});
    row("reserved 0xFD code", "01 FD 23 05", {"19 -1 Reserved = 5"});
    row("reserved 0xFB code", "01 FB 06 05", {"19 -1 Reserved = 5"});
    // The first record leaves a VIFE of 48 behind. If the decoder carried it over, the bare 7D
    // that follows would come out as volts; it must be Reserved with code -1.
    row("0x7D without VIFE reads no stale VIFE", "02 FD 48 01 09 01 7D 05",
        {"19 38 Electric Units Volts = 230.5", "19 -1 Reserved = 5"});
    row("0x7B without VIFE", "01 7B 05", {"19 -1 Reserved = 5"});
    row("primary VIF with a VIFE", "04 93 3C 39 30 00 00",
        {"2 96 Volume m3 - Accumulation of abs Value Only if Negative Contributions (Backward Flow) = 12.345"});
    // C8 has already set the code 38, so the second VIFE, 22, adds its words to the description
    // but leaves the code alone.
    row("VIFE code only when none is set", "02 FD C8 22 01 09",
        {"19 38 Electric Units Volts - Per Hour = 230.5"});
    // FC announces that its meaning lies in the next VIFE, so FC 01 together yield one text, "At
    // Phase L1".
    row("phase code", "02 FD C8 FC 01 01 09", {"19 38 Electric Units Volts - At Phase L1 = 230.5"});
    // The factor appears in the description and is not applied to the value: the data byte 5 is
    // still shown as 5.
    row("correction factor text", "01 83 75 05",
        {"0 103 Energy Wh - Moltiplicative Correction Factor: 10^(-1) = 5"});
    row("limit duration text", "01 83 5D 05", {"0 100 Energy Wh - Duration 01 of Last Upper Limit Exceed = 5"});
    row("reserved VIFE replaces the description", "01 83 08 05", {"0 0  - Reserved = 5"});
    // The VIF alone would show error flags as a number. The VIFE 6A turns the 16-bit data into a
    // date of type G, while the description keeps both texts.
    row("date VIFE sets the date text", "02 FD 97 6A 1F 15",
        {"19 18 Error Flag (Binary) - Date(/Time) of Begin of First = 31/05/08"});
    row("date VIFE, end of last", "02 FD 97 6F 1F 15",
        {"19 18 Error Flag (Binary) - Date(/Time) of End of Last = 31/05/08"});
    row("limit date VIFE", "04 83 4B 32 37 1F 15",
        {"0 99 Energy Wh - Date(/Time) of End of First Upper Limit Exceed = 31/05/08 23:50"});

    // Each block-ending case after one good record; the record after it is never decoded.
    row("0x1F: more records follow", "01 03 07 1F 01 03 07", {one}, false);
    // 0x0F and 0x1F both stop decoding, but the results differ: 0x1F says that more records follow
    // elsewhere, so Decode_Records returns false, while 0x0F returns true. In this table 0x1F is
    // the one case that returns false; blocks cut short return true as well.
    row("0x0F: manufacturer data", "01 03 07 0F 01 03 07", {one});
    row("reserved special DIF", "01 03 07 3F 03 01 03 07", {one});
    row("readout selection", "01 03 07 08 03 01 03 07", {one});
    row("any VIF", "01 03 07 01 7E 05 01 03 07", {one});
    row("any VIF with bit 7", "01 03 07 01 FE 00 05 01 03 07", {one});
    // Unlike a bare 0F, the DIF 8F does not end the block. The three bytes 8F 00 03 are consumed
    // without giving a record, and the record after them is decoded.
    row("DIF from 0x80 with data field 15 is skipped", "01 03 07 8F 00 03 01 03 07", {one, one});
    // A reserved LVAR has no length: the flagged record ends the block, and
    // the bytes after it, though shaped as a record, are none.
    row("reserved LVAR 0xFB ends the block", "01 03 07 0D 03 FB 01 03 07",
        {one, "0 0 Energy Wh = 0 [Non analizabile]"});
    row("reserved LVAR 0xFF ends the block", "01 03 07 0D 03 FF 04 13 39 30 00 00",
        {one, "0 0 Energy Wh = 0 [Non analizabile]"});
    // DIF 04 asks for four data bytes and two are left. The record is dropped whole rather than
    // padded, and the one before it stays.
    row("data past the end", "01 03 07 04 13 39 30", {one});
    row("LVAR past the end", "01 03 07 0D 13", {one});
    row("unit text past the end", "01 03 07 0D 7C 05 41 42", {one});
    row("VIFE past the end", "01 03 07 01 93", {one});
    row("DIFE past the end", "01 03 07 81", {one});
    // Ten bytes of 80 and a closing 00 make eleven DIFEs. The record is flagged, yet its
    // extensions are still read to their end, so the VIF, the value and the next record keep their
    // places.
    row("eleven DIFEs", "81 80 80 80 80 80 80 80 80 80 80 00 03 07 01 03 07",
        {"0 0 Energy Wh = 7 [More than 10 DIFEs]", one});
    // The eleventh VIFE is read past but adds no text, hence ten times "None" and the flag. The
    // next record must still come out whole.
    row("eleven VIFEs", "01 83 80 80 80 80 80 80 80 80 80 80 00 07 01 03 07",
        {"0 108 Energy Wh - None - None - None - None - None - None - None - None - None - None = 7 "
         "[More than 10 VIFEs]",
         one});
    // The last index passed for an empty block is -1, which has to yield an empty list and true.
    row("empty block", "", {});

    // Fillers.
    row("wired fillers are skipped", "2F 2F 01 03 07 2F", {one});
    // The same bytes as in the row above: as records, each 2F takes its own place in the list,
    // including the one after the last value.
    row("wireless fillers are records", "2F 2F 01 03 07 2F", {"filler", "filler", one, "filler"}, true, true);
}

void TestMBusRecordDecoder::blocks()
{
    QFETCH(QByteArray, block);
    QFETCH(bool, wireless);
    QFETCH(bool, complete);
    QFETCH(QStringList, records);

    // Decode_Records takes the index of the last byte, not the length, hence the size minus one in
    // each call.
    TVariableList list;
    const bool result = Decode_Records(list, int(block.size()) - 1, block, pinnedContext(),
                                       wireless ? Fillers::AsRecords : Fillers::Skip);
    QCOMPARE(summaries(list), records);
    QCOMPARE(result, complete);
}

void TestMBusRecordDecoder::rawFields()
{
    // Five records, one for each kind of VIF handling: a primary VIF with a DIFE, a table VIF with
    // two VIFEs, a plain-text unit with VIFEs after it, a manufacturer VIF with 64-bit data, and a
    // filler.
    const QByteArray block = hex("84 10 13 39 30 00 00  02 FD C8 22 01 09  0D FC 02 4B 5A 80 03 03 43 42 41  "
                                 "07 FF 00 01 02 03 04 05 06 07 08  2F");
    TVariableList list;
    QVERIFY(Decode_Records(list, int(block.size()) - 1, block, pinnedContext(), Fillers::AsRecords));
    QCOMPARE(list.size(), 5);

    const TVariable_MBus &a = list.at(0);
    QCOMPARE(a.DIF, QStringLiteral("$84"));
    QCOMPARE(a.DIFE, QStringLiteral("$10 "));
    QCOMPARE(a.numdife, 1);
    // The DIFE 0x10 has bit 4 set, the lowest tariff bit. Bits 0 to 3 are clear, so the storage
    // number stays 0.
    QCOMPARE(a.tarif, 1u);
    QCOMPARE(a.storage_number, 0);
    QCOMPARE(a.dimension, quint8(4));
    QCOMPARE(a.descdim, QStringLiteral("32 Bit Integer"));
    QCOMPARE(a.DataFieldStr, QStringLiteral("32 Bit Integer"));
    QCOMPARE(a.nbyte, 4);
    // totdati keeps the data bytes in the order they were sent, while dato_A holds the number made
    // from them: 39 30 00 00 is 0x3039, or 12345.
    QCOMPARE(a.totdati, QStringLiteral("39300000"));
    QCOMPARE(a.dato_A, 12345);
    QCOMPARE(a.vifvalue, 0x13);
    QCOMPARE(a.casovif, CasoVif_Primary);
    // This text is compared letter by letter, so its spelling must stay the same as the decoder's.
    QCOMPARE(a.FunctionFieldStr, QStringLiteral("Istantaneous value"));
    // Date and time of reception come from the context, not from the block. The literals here must
    // stay equal to the moment that pinnedContext() gives.
    QCOMPARE(a.datagiorno, QLocale::c().toString(QDate(2024, 3, 9), QLocale::ShortFormat));
    QCOMPARE(a.tempo, QLocale::c().toString(QTime(14, 5, 7), QLocale::LongFormat));
    QVERIFY(a.Real_Wireless_Var);
    QVERIFY(a.Enable);
    QVERIFY(!a.errata);

    const TVariable_MBus &b = list.at(1);
    QCOMPARE(b.casovif, CasoVif_TableFD);
    // For a table VIF, vifvalue holds the first VIFE with its bit 7 still set, and VIF keeps the
    // FD that chose the table.
    QCOMPARE(b.vifvalue, 0xC8);
    QCOMPARE(b.PrinVIFE, 0xC8);
    QCOMPARE(b.VIFE, QStringLiteral("$C8 $22 "));
    QCOMPARE(b.VIF, quint8(0xFD));
    QCOMPARE(b.type_data, quint16(19));
    QCOMPARE(b.Type_Data_Vife, 38);

    const TVariable_MBus &c = list.at(2);
    QCOMPARE(c.casovif, CasoVif_PlainText);
    QCOMPARE(c.VIF_ASCII, QStringLiteral("ZK"));
    QCOMPARE(c.VIFE, QStringLiteral("$80 $03 "));
    QCOMPARE(c.ValueStr, QStringLiteral("ABC"));
    QCOMPARE(c.nbyte, 3);
    // The two descriptions are separate wordings and differ even in spacing: this one has no space
    // after the 3, descdim has one.
    QCOMPARE(c.DataFieldStr, QStringLiteral("Variable Length - ASCII String with 3characters"));
    QCOMPARE(c.descdim, QStringLiteral("Variable length: ASCII string with 3 characters"));
    // A plain-text VIF has no code in the tables, which -1 marks.
    QCOMPARE(c.vifvalue, -1);

    const TVariable_MBus &d = list.at(3);
    QCOMPARE(d.casovif, CasoVif_Manufacturer);
    // 64-bit data is split into two words, lowest first: bytes 01 02 03 04 form dato_A and 05 06
    // 07 08 form dato_B.
    QCOMPARE(d.dato_A, 0x04030201);
    QCOMPARE(d.dato_B, 0x08070605);
    QCOMPARE(d.totdati, QStringLiteral("0102030405060708"));

    const TVariable_MBus &f = list.at(4);
    // A filler is kept in the list but marked as no real variable. It is not an error either, and
    // it gets no reception date although the context has one.
    QVERIFY(!f.Real_Wireless_Var);
    QVERIFY(!f.errata);
    QCOMPARE(f.DIF, QStringLiteral("$2F"));
    QCOMPARE(f.DataFieldStr, QStringLiteral("Special Function"));
    QVERIFY(f.Desc_Type_Data.isEmpty());
    QVERIFY(f.datagiorno.isEmpty());
}

// Text values read last character first, as M-Bus sends them, under any
// VIF; a plain-text VIF whose data field is a number shows the number.
void TestMBusRecordDecoder::textsInReadingOrder_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("unit");

    auto row = [](const char *name, const char *block, const char *record, const char *unit = "") {
        QTest::newRow(name) << hex(block) << QString::fromLatin1(record) << QString::fromLatin1(unit);
    };
    row("text under 0x78", "0D 78 06 35 33 32 44 56 52", "23 0 Fabrication No = RVD235");
    // The data length is its own byte after the VIFE, here 07. The seven characters arrive as
    // "0.82.1B" and are turned round.
    row("text under 0xFD 0x0B", "0D FD 0B 07 30 2E 38 32 2E 31 42",
        "19 6 Parameter Set Identification = B1.28.0");
    row("text under 0x7C", "0D 7C 01 56 03 43 42 41", "21 0 Vif in following String = ABC", "V");
    // The unit arrives as "HR%" and becomes "%RH". D7 11 is 0x11D7, or 4567, and is shown unscaled
    // because the factor of VIFE 74 is only put into words.
    row("16-bit number under 0xFC", "02 FC 03 48 52 25 74 D7 11",
        "21 103 Vif in following String - Moltiplicative Correction Factor: 10^(-2) = 4567", "%RH");
}

void TestMBusRecordDecoder::textsInReadingOrder()
{
    QFETCH(QByteArray, block);
    QFETCH(QString, record);
    QFETCH(QString, unit);
    TVariableList list;
    QVERIFY(Decode_Records(list, int(block.size()) - 1, block, pinnedContext(), Fillers::Skip));
    QCOMPARE(summaries(list), QStringList({record}));
    // Indexing is in range here, because a failed QCOMPARE leaves the method and the one above has
    // already required exactly one record.
    QCOMPARE(list[0].VIF_ASCII, unit);
}

// A kept decoder serves contexts whose texts are its own (the same locale,
// second and zone) and is made anew for any other.
void TestMBusRecordDecoder::keptDecoderFollowsTheContext_data()
{
    QTest::addColumn<DecodeContext>("next");
    QTest::addColumn<bool>("fits");

    const DecodeContext first = pinnedContext(); // 14:05:07.000, local time
    auto with = [&first](qint64 ms, const QLocale &locale, Qt::TimeSpec spec = Qt::LocalTime) {
        DecodeContext c{locale, first.now.addMSecs(ms)};
        // Building the time anew from its date and clock time keeps 14:05:07 and changes just the
        // zone. Converting the moment would shift the clock reading instead.
        if (spec != Qt::LocalTime)
            c.now = QDateTime(c.now.date(), c.now.time(), spec);
        return c;
    };
    QTest::newRow("same moment") << first << true;
    // The pinned time starts at .000, so 999 ms more still falls within second 07, and 1000 ms in
    // the next row reaches second 08.
    QTest::newRow("later in the same second") << with(999, QLocale::c()) << true;
    QTest::newRow("next second") << with(1000, QLocale::c()) << false;
    // One millisecond back is enough, as 14:05:06.999 belongs to another second.
    QTest::newRow("a second earlier") << with(-1, QLocale::c()) << false;
    QTest::newRow("another day") << with(24 * 3600 * 1000, QLocale::c()) << false;
    QTest::newRow("another locale") << with(0, QLocale(QLocale::German, QLocale::Germany)) << false;
    QTest::newRow("the same wall clock in UTC") << with(0, QLocale::c(), Qt::UTC) << false;
}

void TestMBusRecordDecoder::keptDecoderFollowsTheContext()
{
    QFETCH(DecodeContext, next);
    QFETCH(bool, fits);
    const QByteArray block = hex("0C 14 27 04 85 02");

    KeptDecoder kept;
    const RecordDecoder &decoder = kept(pinnedContext());
    // This has to come before kept(next), which may make the decoder anew and so end the use of
    // this reference.
    QCOMPARE(decoder.fits(next), fits);

    // Decoding through the kept decoder gives what a fresh decoder gives.
    TVariableList viaKept;
    TVariableList fresh;
    kept(next).decode(viaKept, int(block.size()) - 1, block, Fillers::Skip);
    Decode_Records(fresh, int(block.size()) - 1, block, next, Fillers::Skip);
    QCOMPARE(viaKept.size(), 1);
    QCOMPARE(viaKept[0].tempo, fresh[0].tempo);
    QCOMPARE(viaKept[0].datagiorno, fresh[0].datagiorno);
    QCOMPARE(viaKept[0].ValueStr, fresh[0].ValueStr);
}

// The system context is the user's locale and the local time to the second;
// a second later it is a second later.
void TestMBusRecordDecoder::systemContextFollowsTheClock()
{
    const DecodeContext first = systemDecodeContext();
    const QDateTime now = QDateTime::currentDateTime();
    QCOMPARE(first.locale, QLocale::system());
    QCOMPARE(first.now.timeSpec(), Qt::LocalTime);
    // The context may have its milliseconds cut off, so it can lag the clock by just under a
    // second. The bound allows for that and no more.
    QVERIFY2(qAbs(first.now.msecsTo(now)) < 1000, qPrintable(first.now.toString(Qt::ISODateWithMs)));

    // Longer than a second, so that even two times cut to whole seconds differ by at least one.
    QThread::msleep(1100);
    const DecodeContext later = systemDecodeContext();
    QVERIFY(first.now.secsTo(later.now) >= 1);
    QVERIFY(qAbs(later.now.msecsTo(QDateTime::currentDateTime())) < 1000);
}

// The two wordings of the data field, the data length and the function text.
void TestMBusRecordDecoder::dataFieldTexts_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QString>("dataFieldStr");
    QTest::addColumn<QString>("descdim");
    QTest::addColumn<int>("nbyte");
    QTest::addColumn<QString>("function");

    auto row = [](const char *name, const char *block, const char *dataFieldStr, const char *descdim, int nbyte,
                  const char *function = "Istantaneous value") {
        QTest::newRow(name) << hex(block) << QString::fromLatin1(dataFieldStr) << QString::fromLatin1(descdim)
                            << nbyte << QString::fromLatin1(function);
    };
    // The two wordings part ways here: one is empty, the other says "No data".
    row("no data", "00 2B", "", "No data", 0);
    // Bits 4 and 5 of the DIF choose the function text: 0x13 has 1 there for maximum, 0x25 has 2
    // for minimum and 0x36 has 3 for the error state.
    row("24 bit, maximum", "13 2B 01 02 03", "24 Bit Integer", "24 Bit Integer", 3, "Maximum value");
    row("real, minimum", "25 2B 00 00 C0 3F", "32 Bit Real", "32 Bit real", 4, "Minimum value");
    row("48 bit, error state", "36 2B 01 02 03 04 05 06", "48 Bit Integer", "48 Bit Integer", 6,
        "Value during error state");
    row("64 bit", "07 2B 01 02 03 04 05 06 07 08", "64 Bit Integer", "64 Bit Integer", 8);
    row("2 digit BCD", "09 2B 12", "2 Digit BCD", "2 digit BCD", 1);
    row("8 digit BCD", "0C 2B 12 34 56 78", "8 Digit BCD", "8 digit BCD", 4);
    row("12 digit BCD", "0E 2B 12 34 56 78 90 12", "12 Digit BCD", "12 digit BCD", 6);
    // The LVAR counts bytes, and each holds two digits: C3 gives "6 digits" in one wording and "3
    // *2 digits" in the other, with nbyte 3.
    row("LVAR positive BCD", "0D 2B C3 45 23 01", "Variable Length - Positive BCD Number with 6 digits",
        "Variable length: Positive BCD number with 3 *2 digits", 3);
    row("LVAR negative BCD", "0D 2B D2 45 23", "Variable Length - Negative BCD Number with 4 digits",
        "Variable length: Negative BCD number with 2 *2 digits", 2);
    row("LVAR binary", "0D 2B E3 01 02 03", "Variable Length - Binary Number with 3 Bytes",
        "Variable length: Binary number with 3 bytes", 3);
    row("LVAR 0xF0 binary of 16 bytes", "0D 2B F0 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "Variable Length - Binary Number with 16 Bytes",
        "Variable length: Binary number with 16 bytes", 16);
    // From 0xF4 the length no longer follows from the distance to 0xE0. That works for 0xF0, which
    // gives 16, but here it would give 20 where 32 is expected; 0xF5 and 0xF6 add 16 bytes each.
    row("LVAR 0xF4 binary of 32 bytes", "0D 2B F4 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00", "Variable Length - Binary Number with 32 Bytes",
        "Variable length: Binary number with 32 bytes", 32);
    // The joined QByteArray converts to the const char * parameter. It is a temporary that lives
    // until the call ends, which is enough because row() parses it at once.
    row("LVAR 0xF5 binary of 48 bytes", "0D 2B F5" + QByteArray(" 00").repeated(48),
        "Variable Length - Binary Number with 48 Bytes", "Variable length: Binary number with 48 bytes", 48);
    row("LVAR 0xF6 binary of 64 bytes", "0D 2B F6" + QByteArray(" 00").repeated(64),
        "Variable Length - Binary Number with 64 Bytes", "Variable length: Binary number with 64 bytes", 64);
    row("LVAR floating point", "0D 2B F7 00 00 C0 3F 00 00 00", "Variable Length - Floating Point Number with 7 Bytes",
        "Variable length: Floating Point number with 7 bytes", 7);
    // A reserved LVAR has no length, so nbyte is 0, but the record itself is still listed.
    row("LVAR reserved", "0D 2B FB", "Variable Length - Reserved", "Variable length: Reserved", 0);
}

void TestMBusRecordDecoder::dataFieldTexts()
{
    QFETCH(QByteArray, block);
    TVariableList list;
    Decode_Records(list, int(block.size()) - 1, block, pinnedContext(), Fillers::Skip);
    QCOMPARE(list.size(), 1);
    // QTEST compares with the named column directly, without a QFETCH. Both sides need the same
    // type, which is why nbyte is cast to int below.
    QTEST(list[0].DataFieldStr, "dataFieldStr");
    QTEST(list[0].descdim, "descdim");
    QTEST(int(list[0].nbyte), "nbyte");
    QTEST(list[0].FunctionFieldStr, "function");
}

void TestMBusRecordDecoder::difeFields_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<qint64>("storage");
    QTest::addColumn<quint32>("tariff");
    QTest::addColumn<int>("subunit");
    QTest::addColumn<int>("numdife");

    QTest::newRow("tariff 1") << hex("84 10 13 39 30 00 00") << qint64(0) << 1u << 0 << 1;
    // Bit 6 of 0xC4 is storage bit 0, and the low nibbles of 8F and 4F add bits 1 to 4 and 5 to 8:
    // 1 + 0x1E + 0x1E0 = 0x1FF. Bit 6 of each DIFE is a subunit bit; it is set in the second one,
    // which gives 2.
    QTest::newRow("storage from DIF and DIFEs, subunit")
            << hex("C4 8F 4F 13 39 30 00 00") << qint64(0x1FF) << 0u << 2 << 2;
    // Each DIFE carries two tariff bits, and both are set in B0 and 30, so ten of them fill 20
    // bits: 0xFFFFF.
    QTest::newRow("ten DIFEs keep twenty tariff bits")
            << hex("84 B0 B0 B0 B0 B0 B0 B0 B0 B0 30 13 39 30 00 00") << qint64(0) << 0xFFFFFu << 0 << 10;
    // One bit from the DIF and four from each of ten DIFEs make 41 bits, more than a 32-bit
    // storage number could hold.
    QTest::newRow("storage of ten DIFEs") << hex("C4 8F 8F 8F 8F 8F 8F 8F 8F 8F 0F 13 39 30 00 00")
                                          << qint64(0x1FFFFFFFFFF) << 0u << 0 << 10;
}

void TestMBusRecordDecoder::difeFields()
{
    QFETCH(QByteArray, block);
    QFETCH(qint64, storage);
    QFETCH(quint32, tariff);
    QFETCH(int, subunit);
    QFETCH(int, numdife);

    TVariableList list;
    Decode_Records(list, int(block.size()) - 1, block, pinnedContext(), Fillers::Skip);
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].storage_number, storage);
    QCOMPARE(list[0].tarif, tariff);
    QCOMPARE(int(list[0].device), subunit);
    QCOMPARE(list[0].numdife, numdife);
    // A miscounted DIFE would move the start of the data, so the value is checked along with the
    // fields.
    QCOMPARE(list[0].ValueStr, QStringLiteral("12.345"));
}

// Every prefix of a valid block decodes without reading past its end (bounded
// either by the last index or by the bytes given) and yields only records
// that the whole block has, in the same order.
void TestMBusRecordDecoder::truncationSweep()
{
    const QByteArray whole = hex("84 10 13 39 30 00 00  0D FC 02 4B 5A 80 03 03 41 42 43  02 FD C8 FC 01 01 09  "
                                 "C4 8F 4F 13 39 30 00 00  0D 13 C3 45 23 01  06 6D 05 04 CD 1F 15 00  "
                                 "0E 2B 21 43 65 87 09 21  05 2B 00 00 C0 3F  2F 2F");
    TVariableList full;
    QVERIFY(Decode_Records(full, int(whole.size()) - 1, whole, pinnedContext(), Fillers::AsRecords));
    // Eight values and the two fillers at the end, which count because Fillers::AsRecords is used.
    QCOMPARE(full.size(), 10);
    const QStringList fullSummary = summaries(full);

    // Bytes past the prefix are a record of their own that must never appear.
    const QByteArray poison = hex("04 13 99 99 99 99");
    // Both ends matter: length 0 passes a last index of -1, and the full length checks that the
    // poison right behind the last record stays unread.
    for (int len = 0; len <= whole.size(); ++len) {
        const QByteArray prefix = whole.left(len);
        const QByteArray padded = prefix + poison;
        TVariableList byIndex;
        TVariableList bySpan;
        Decode_Records(byIndex, len - 1, padded, pinnedContext(), Fillers::AsRecords);
        // The other bound is tested here: the index reaches well past the data, so the length of
        // the view has to stop the decoder. The view does not own its bytes, and prefix outlives
        // it.
        Decode_Records(bySpan, int(whole.size()) + 10, QByteArrayView(prefix.constData(), len), pinnedContext(),
                       Fillers::AsRecords);
        for (const TVariableList *got : {&byIndex, &bySpan}) {
            const QStringList s = summaries(*got);
            QVERIFY2(s.size() <= fullSummary.size(), qPrintable(QString::number(len)));
            QCOMPARE(s, fullSummary.mid(0, s.size()));
            for (int i = 0; i < got->size(); ++i)
                QCOMPARE(got->at(i).totdati, full.at(i).totdati);
        }
    }
}

// The public example frame of a wired meter decodes from its first DIF.
void TestMBusRecordDecoder::wiredExampleFrame()
{
    const QByteArray frame = hex("68 20 20 68 08 FD 72 78 56 34 12 93 15 33 03 2A 00 00 00 0C 14 27 04 85 02 "
                                 "04 6D 32 37 1F 15 02 FD 17 00 00 89 16");
    // Four start bytes, three bytes for control, address and CI, and a fixed header of twelve
    // bytes come before the first DIF.
    const int firstDif = 19;
    const QByteArrayView block = QByteArrayView(frame).sliced(firstDif);
    TVariableList list;
    // Checksum and stop byte are still in the view, so the last index has to shut them out: 38 - 3
    // - 19 = 16, the last of 17 record bytes.
    QVERIFY(Decode_Records(list, int(frame.size()) - 3 - firstDif, block, pinnedContext(), Fillers::Skip));
    QCOMPARE(summaries(list), QStringList({"2 0 Volume m3 = 28504.27",
                                           "20 0 Time Point Date and Time (Type F) = 31/05/08 23:50",
                                           "19 18 Error Flag (Binary) = 0"}));
    // The casts prevent sign extension where char is signed: 0x93 would otherwise set all the
    // upper bits and spoil the code, which should be 0x1593.
    QCOMPARE(Trova_Man(quint16(quint8(frame[11]) | quint8(frame[12]) << 8)), QStringLiteral("ELS"));
    QCOMPARE(Medium_Text(frame[14]), QStringLiteral("Gas"));
}

void TestMBusRecordDecoder::helpers()
{
    QCOMPARE(Trova_Man(0x0442), QStringLiteral("ABB"));
    QCOMPARE(Trova_Man(0x7FFF), QStringLiteral("???"));
    QCOMPARE(Trova_Man(0), QStringLiteral("???"));
    QCOMPARE(Trova_Man(0x6B5A), QStringLiteral("ZZZ"));
    QCOMPARE(Trova_Man(0x8614), QStringLiteral("APT")); // bit 15 is no letter
    QCOMPARE(Medium_Text(12), QStringLiteral("Heat (inlet) "));
    QCOMPARE(Medium_Text(25), QStringLiteral("A/D Converter"));
    QCOMPARE(Medium_Text(16), QStringLiteral("Other"));
    QCOMPARE(Medium_Text(-1), QStringLiteral("Other"));
    QCOMPARE(Two_Digits(7), QStringLiteral("07"));
    // Short numbers are padded to two digits, and longer ones are not cut.
    QCOMPARE(Two_Digits(123), QStringLiteral("123"));
    // A topmost nibble of F is the minus sign and no digit: F145 reads as -145.
    QCOMPARE(BCD_To_Int64(hex("45 F1"), 2), qint64(-145));
    QCOMPARE(BCD_To_Int64(hex("78 56 34 12"), 4), qint64(12345678));
    QCOMPARE(BCD_To_Int64(hex("78 56"), 4), qint64(5678)); // never past the bytes given
    // Eighteen digits still fit a signed 64-bit integer.
    QCOMPARE(BCD_To_Int64(hex("99 99 99 99 99 99 99 99 99"), 9), qint64(999999999999999999));
}

void TestMBusRecordDecoder::valueTextsFollowTheLocale()
{
    const QByteArray block = hex("0C 14 27 04 85 02");
    DecodeContext ctx = pinnedContext();
    ctx.locale = QLocale(QLocale::German, QLocale::Germany);
    TVariableList list;
    Decode_Records(list, int(block.size()) - 1, block, ctx, Fillers::Skip);
    QCOMPARE(list.size(), 1);
    // The locale brings the decimal comma, but digit grouping stays off: there is no point after
    // 28.
    QCOMPARE(list[0].ValueStr, QStringLiteral("28504,27"));
    QCOMPARE(list[0].datagiorno, ctx.locale.toString(QDate(2024, 3, 9), QLocale::ShortFormat));
}

// The value texts written directly equal the locale's general form with 15
// significant digits, for integers of every size times every power of ten the
// tables give, in locales with other signs and digits.
void TestMBusRecordDecoder::directNumberFormMatchesTheLocale()
{
    // The values lie on both sides of the limit of 15 digits: 999999999999999 just fits and
    // 1000000000000000 has one more. The last entry is the smallest qint64, written as a
    // difference because its magnitude is no valid signed literal.
    const qint64 mantissas[] = {0, 1, -1, 5, -2, 7, 10, 100, 120, 12345, -145, 28504270, 2305, 1000000,
                                999999999999999, -999999999999999, 100000000000000, 123456789012345,
                                1000000000000000, 1099511627777, -9223372036854775807 - 1};
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::Arabic, QLocale::Egypt), QLocale(QLocale::Swedish)}) {
        const detail::NumberForm form(locale);
        QLocale reference = locale;
        // Grouping is switched off on a copy, so the form under test gets the locale with its
        // options unchanged and must leave out the separators by itself.
        reference.setNumberOptions(QLocale::OmitGroupSeparator);
        for (qint64 m : mantissas) {
            for (int power = -12; power <= 12; ++power) {
                // Negative powers divide, because 10^-1 has no exact binary value while 10^1 has:
                // 2305 / 10 gives exactly 230.5.
                const double value = power >= 0 ? double(m) * std::pow(10.0, power) : double(m) / std::pow(10.0, -power);
                QCOMPARE(form.text(value, m, true, power), reference.toString(value, 'g', 15));
            }
            // A value without a power of ten has to give the same text as well.
            QCOMPARE(form.text(double(m), m, true, vif::NoPower), reference.toString(double(m), 'g', 15));
        }
    }
}

// The codes the decoder produces are positions in the Type of Data and VIFE
// lists of the network: the list texts at those positions name the same
// quantity.
void TestMBusRecordDecoder::codesArePositionsInTheNetworkLists_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QString>("typeOfData");
    QTest::addColumn<QString>("vife");

    // fromUtf8 is needed here because texts such as "m³" and "°C" are not plain ASCII. The hex
    // string doubles as the row name.
    auto row = [](const char *block, const char *type, const char *vife) {
        QTest::newRow(block) << hex(block) << QString::fromUtf8(type) << QString::fromUtf8(vife);
    };
    row("04 13 39 30 00 00", "Volume (m³)", "Not Selected");
    row("01 5B 05", "Flow Temperature (°C)", "Not Selected");
    row("01 77 05", "Actuality Duration", "Not Selected");
    row("01 6D 07", "Time Point", "Not Selected");
    row("0D 7C 01 41 01 42", "VIF is in ASCII", "Not Selected");
    row("01 6E 05", "Unit for H.C.A.", "Not Selected");
    row("01 78 05", "Fabrication No", "Not Selected");
    row("01 7A 05", "Bus Address", "Not Selected");
    // The double space in "Type of  Data" and the trailing one in "Volts " belong to the list
    // entries and must be kept, as the comparison is exact.
    row("01 FD 06 05", "Type of  Data in VIFE", "Debit of the nominal local legal currency units");
    row("01 FD 0A 05", "Type of  Data in VIFE", "Manufacturer (as in fixed header)");
    row("02 FD 17 00 00", "Type of  Data in VIFE", "Error flags (binary)");
    row("01 FD 22 05", "Type of  Data in VIFE", "Size of storage block");
    row("01 FD 3A 05", "Type of  Data in VIFE", "dimensionless/ no VIF");
    row("02 FD 48 01 09", "Type of  Data in VIFE", "Volts ");
    row("02 FD 58 01 09", "Type of  Data in VIFE", "Ampere");
    row("01 FD 70 05", "Type of  Data in VIFE", "Date and time of battery change");
    row("01 FB 00 05", "Type of  Data in VIFE", "Energy MWh");
    row("01 FB 08 05", "Type of  Data in VIFE", "Energy GJ");
    row("01 FB 21 05", "Type of  Data in VIFE", "Volume 0,1 feet^3");
    row("01 FB 26 05", "Type of  Data in VIFE", "Volume flow 1 american gallon/h");
    row("01 FB 28 05", "Type of  Data in VIFE", "Power MW");
    row("01 FB 30 05", "Type of  Data in VIFE", "Power GJ/h");
    row("01 FB 58 05", "Type of  Data in VIFE", "Flow Temperature");
    row("01 FB 74 05", "Type of  Data in VIFE", "Cold/Worm Temperature Limit °C");
    row("01 FB 7F 05", "Type of  Data in VIFE", "Cumul. count max power");
    // With VIF 83 the quantity stays in the primary list as Energy, and the VIFE selects the
    // second text. Under FD and FB the primary entry just points to the VIFE list.
    row("01 83 20 05", "Energy (Wh)", "per second");
    row("01 83 3C 05", "Energy (Wh)", "Accumulation of abs value only if negative contributions");
    row("01 83 48 05", "Energy (Wh)", "upper/lower limit value");
    row("01 83 7D 05", "Energy (Wh)", "Moltiplicative correction factor: 10^3");
    row("01 83 7F 05", "Energy (Wh)", "next VIFE's and data of this block are manufacturer specific");
    row("01 83 00 05", "Energy (Wh)", "None");
    row("01 83 1C 05", "Energy (Wh)", "Premature end of record ");
}

void TestMBusRecordDecoder::codesArePositionsInTheNetworkLists()
{
    QFETCH(QByteArray, block);
    QFETCH(QString, typeOfData);
    QFETCH(QString, vife);

    TVariableList list;
    Decode_Records(list, int(block.size()) - 1, block, pinnedContext(), Fillers::Skip);
    QCOMPARE(list.size(), 1);
    // The decoder's numbers serve directly as positions, so inserting or moving a list entry
    // shifts the texts found here and fails these rows.
    QCOMPARE(valueListText(ValueList::TypeOfData, list[0].type_data), typeOfData);
    QCOMPARE(valueListText(ValueList::Vife, list[0].Type_Data_Vife), vife);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestMBusRecordDecoder)
#include "tst_MBusRecordDecoder.moc"
