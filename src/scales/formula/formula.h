#pragma once

#include <QObject>
#include <QString>

/// Checks and evaluates one formula text: arithmetic on numbers with the built-in functions, or a logical
/// formula of comparisons joined by "И", "ИЛИ" and "НЕ". Assigning the text does all the work at once; the
/// outcome stays readable until the next assignment. It never shows a message: it reports a code and the
/// 1-based position in the text at which the error was found.
class Formula : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    /// Values of mistakeCode().
    enum Mistake : quint8 {
        NoMistake = 0,
        ForbiddenCharacter = 1, ///< one of & ^ ! # $ ? { } as typed
        UnknownFunction = 2,    ///< also a decimal separator inside a name
        MalformedNumber = 3,    ///< a second decimal separator in one number
        MissingOperator = 4,
        LostParenthesis = 5,
        MissingNumber = 6,
        WrongStructure = 7, ///< of a logical formula
        RunFailed = 8,      ///< division by zero, a function outside its domain, an overflow
    };

    explicit Formula(QObject* parent = nullptr);

    QString text() const { return m_text; }
    /// Checks and evaluates the text. A text rejected before evaluation (a forbidden character, or a
    /// logical formula of the wrong shape) leaves both results as they were; otherwise the result of the
    /// formula's kind is set (0 or false on error) and the other kind's result stays.
    void setText(const QString& text);

    bool isBoolean() const { return m_isBoolean; }
    bool boolResult() const { return m_boolResult; }
    long double floatResult() const { return m_floatResult; }
    quint8 mistakeCode() const { return m_mistakeCode; }
    /// 1-based position in text() of the error, 0 without one; at most 65535.
    quint16 mistakePosition() const { return m_mistakePosition; }

    /// The message the scale editor shows for a code; empty for 0 and for codes that have none.
    static QString messageFor(quint8 code);

private:
    QString m_text;
    bool m_isBoolean = false;
    long double m_floatResult = 0;
    bool m_boolResult = false;
    quint8 m_mistakeCode = NoMistake;
    quint16 m_mistakePosition = 0;
};
