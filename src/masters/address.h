#pragma once
// The postal-code table ZIPCODE and the rules of the address wizard: the
// cascade of lists from city to house-number range, the Chinese address it
// composes, its English form, and the keypad.

#include "platform/database.h"
#include "platform/refusal.h"
#include "platform/schema.h"

#include <QStringList>

#include <array>
#include <vector>

namespace orbel {

// ZIPCODE lives in its own database (the postal-code connection) and carries
// no company. zip_id is the key we add so that the editor can tell rows apart.
const Table &zipcodeTable();

struct ZipRow {
    QString zip, city, area, road, num, ecity, earea, eroad;
    bool operator==(const ZipRow &) const = default;
};

ZipRow zipRowOf(const QSqlRecord &r);

// "地址速查": rows whose street contains text, letter case ignored and
// % _ \ taken literally, by city, district and street.
std::vector<ZipRow> searchStreets(const Db &db, const QString &text);

// EROAD + "," + EAREA + "," + ECITY + " " + zip + ", Taiwan (R.O.C)", leaving
// out the parts that are empty; empty when all are.
QString englishAddress(const QString &eroad, const QString &earea, const QString &ecity, const QString &zip);

// The text without its last character as a reader sees it: a character
// outside the BMP or a letter with its combining marks goes as a whole.
QString withoutLastCharacter(const QString &text);

// The keypad's captions, each appended to the address as it stands.
const QStringList &addressKeypadKeys();

// What the wizard hands back on "確定".
struct AddressResult {
    QString address;  // the Chinese address with "(postal code)" in front when one was chosen
    QString english;
    QString zip;
    bool operator==(const AddressResult &) const = default;
};

enum class AddressList { City, District, Zip, Street, Range };

// The wizard's lists, choices and boxes, apart from the widgets. Every
// choice refills the lists that depend on it and composes the address box
// again (what was typed after the last composing is dropped, as the keypad
// appends to the composed text). Queries throw DbError.
class AddressCascade {
public:
    explicit AddressCascade(const Db &db);

    // Both boxes and every list empty; the city list filled, cities ordered
    // by the first digit of their postal codes (so roughly north to south).
    void open();
    // "重新輸入": the same as opening.
    void restart() { open(); }

    void chooseCity(const QString &city);
    void chooseDistrict(const QString &district);
    void chooseZip(const QString &zip);
    void chooseStreet(const QString &street);
    void chooseRange(const QString &range);
    // "快速輸入": the five values of a searched row become the choices.
    void takeRow(const ZipRow &row);

    // The keypad: appends; "<--" drops the last character.
    void press(const QString &key);
    void backspace();
    // What the user typed into the boxes.
    void setAddress(const QString &text) { address_ = text; }
    void setEnglish(const QString &text) { english_ = text; }

    // The hint shown when a list is opened before what it depends on is
    // chosen; the list opens anyway.
    MaybeRefusal hintOnOpening(AddressList list) const;

    const QStringList &list(AddressList l) const { return lists_[index(l)]; }
    const QString &chosen(AddressList l) const { return chosen_[index(l)]; }
    const QString &address() const { return address_; }
    const QString &english() const { return english_; }
    AddressResult result() const { return {address_, english_, chosen(AddressList::Zip)}; }

private:
    static size_t index(AddressList l) { return static_cast<size_t>(l); }
    QStringList &listRef(AddressList l) { return lists_[index(l)]; }
    QString &choice(AddressList l) { return chosen_[index(l)]; }
    // The distinct non-empty values of the query's first column, in its order.
    QStringList values(const QString &sql, const QVariantList &binds) const;
    void fillZips(const QString &sql, const QVariantList &binds);
    void fillRanges();
    void compose();

    Db db_;
    std::array<QStringList, 5> lists_;
    std::array<QString, 5> chosen_;
    QString address_, english_;
};

}  // namespace orbel
