unit Unit1;
interface
resourcestring
  SHello = 'Hallo';
  SOne = 'x';
  SLong = 'Teil eins ' + 'zwei'#13#10;
implementation
resourcestring
  SImpl = 'nicht';
end.
