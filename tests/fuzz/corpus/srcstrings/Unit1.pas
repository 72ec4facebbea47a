unit Unit1;

interface

uses
  SysUtils;

resourcestring
  SHello = 'Hello';
  SLong = 'Part one ' + 'part two'#13#10;
  SOne = 'x';
  SQuote = 'It''s here';
  STab = 'Name:'#9'Value';
  { SInComment = 'not taken' }
  // SSlashed = 'not taken either'
  (* SAnsi = 'nor this' *)
  {
  SMultiLine = 'inside a comment'
  }
  SJoin = 'Head ' + CSuffix + ' tail';

type
  TShape = (shCircle, shSquare);

  SAfterType = 'After the type section';

const
  CNotTaken = 'A constant';

var
  VNotTaken: string = 'A variable';

resourcestring
  SAgain = 'Second section';

implementation

resourcestring
  SImpl = 'In the implementation';

end.
