#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

/// One scale of a test as the list shows it. Scales are found by ID: a name may be empty in
/// databases written before empty names were refused, and an empty name matches no lookup.
struct ScaleEntry
{
    int id = 0;
    QString name;
};

/// The interpretation scales of a scored test.
namespace Scales {

/// The test's scales in alphabetical order of their names.
QList<ScaleEntry> list(int testId);
/// Names of the test's scales in alphabetical order.
QStringList names(int testId);
/// Asks, then deletes the scale with its ranges. False when the user declined.
bool remove(const ScaleEntry& scale);

/// The scale's value for one session: the formula with each question number that the session could
/// have asked (1 to questionsCount) standing for the points gained on it, the i-th answer's points
/// at index i-1 and 0 past them; other numbers stay numbers. Truncated toward zero; nothing when
/// the formula cannot be evaluated, is logical, or its value lies outside the integers shown.
std::optional<qint64> sessionValue(const QString& formula, const QList<qint64>& points, int questionsCount);

} // namespace Scales

/// One range of a scale as the editor's grid holds it: texts as typed, the stored Scale.ID or 0.
struct RangeRow
{
    int id = 0;
    QString from;
    QString to;
    QString text;
};

/// The scale editor's model: name, formula and ranges of one scale, and saving them.
class ScaleEditor
{
public:
    enum class Mode { Create, Edit };

    /// A new scale of the test: one empty range starting at 0.
    void prepareCreate(int testId);
    /// The stored scale, with its ranges by lower bound.
    void prepareEdit(int testId, int scaleListId);

    Mode mode() const { return m_mode; }
    int scaleListId() const { return m_scaleListId; }
    QString name;
    QString formula;
    QList<RangeRow> rows;
    const QList<int>& removal() const { return m_removal; }

    /// After an edit ends, or "Добавить строку": when the last range is complete, its upper
    /// bound is raised to its lower one if need be and a range starting right after it is
    /// appended. Returns whether a row was added.
    bool addRowIfComplete();
    /// "Удалить" in the grid: refused while only one range is left.
    bool removeRow(int row);
    /// Runs every check (showing its message) and writes the scale, its name composed
    /// (TextOrder::normalized). True when the editor may close.
    bool save();

    static QString emptyFieldsMessage();
    static QString duplicateNameMessage();

private:
    void clear();

    Mode m_mode = Mode::Create;
    int m_testId = 0;
    int m_scaleListId = 0;
    QList<int> m_removal;
};
