#ifndef QUORVEL_GAME_DOCUMENT_H
#define QUORVEL_GAME_DOCUMENT_H

#include <wx/docview.h>

#include "game/cell.h"

// One game: the snake, the food, the score and whether it has ended, with
// the rules of one step. It draws nothing and keeps no time.
class QuorvelDocument : public wxDocument
{
public:
    QuorvelDocument();
    ~QuorvelDocument() override;

    const CellList& GetSnake() const { return m_snake; }
    const Cell& GetFood() const { return m_food; }
    bool IsGameOver() const { return m_gameOver; }
    wxUint32 GetScore() const { return m_score; }

    // Each returns whether the snake stepped; only then is ate written.
    bool MoveLeft(bool& ate);
    bool MoveUp(bool& ate);
    bool MoveRight(bool& ate);
    bool MoveDown(bool& ate);

private:
    // Lets the tests lay out a position without playing up to it: the
    // rules reach a long snake only by playing, and the food is random.
    friend class QuorvelDocumentTestAccess;

    bool Move(int dx, int dy, bool& ate);
    void PlaceFood();
    void InitSnake();
    bool CanMoveTo(const Cell& cell) const;
    void Advance(Cell* cell, bool& ate);
    bool HeadHitsBody() const;

    CellList m_snake;
    Cell m_food;
    bool m_gameOver = false;
    wxUint32 m_score = 0;

    wxDECLARE_DYNAMIC_CLASS(QuorvelDocument);
    wxDECLARE_NO_COPY_CLASS(QuorvelDocument);
};

// One of the four moves, which share this signature.
using QuorvelMove = bool (QuorvelDocument::*)(bool& ate);

#endif
